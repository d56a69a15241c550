#include "page_unitswitch.h"
#include "ui_ui_device_settings_unitswitch.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_unitswitch::ui_device_settings_unitswitch(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_unitswitch), m_device(dev)
{
    ui->setupUi(this);
    name = ui->groupBoxDisplayUnit->title();
    key = QStringLiteral("settings_unitswitch");
    const devAttributes_t* attr = m_device->getDevAttributes();
    ui->comboBox->addItems(attr->Unit);
    if (ui->comboBox->findText(QStringLiteral("hPa"), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        ui->FactoryDefaultPushbutton->hide();
    if (attr->unitsAsText) {
        ui->groupBoxDisplayUnit->setEnabled(false);
        m_waiting = true;
    }
    read();
    ui->groupBoxDisplayUnit->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Display Unit"), tr("Switch between different pressure units.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_unitswitch::setFactoryDefaults);
}

ui_device_settings_unitswitch::~ui_device_settings_unitswitch()
{
    delete ui;
}

bool ui_device_settings_unitswitch::unitsAsText() const
{
    return m_device && m_device->getDevAttributes() && m_device->getDevAttributes()->unitsAsText;
}

void ui_device_settings_unitswitch::read()
{
    if (unitsAsText())
        readV2();
    else
        readV1();
}

void ui_device_settings_unitswitch::readV1()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_unitswitch> self(this);
    m_device->readUnit([self](quint32 v) {
        LM_PAGE_GUARD(self);
        self->onCodeAnswer(v);
    });
}

void ui_device_settings_unitswitch::readV2()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_unitswitch> self(this);
    m_device->readUnitV2([self](QByteArray t) {
        LM_PAGE_GUARD(self);
        self->onTextAnswer(t);
    });
}

void ui_device_settings_unitswitch::onCodeAnswer(quint32 v)
{
    const bool handheld = pageCodec::isHandheldType(m_device ? m_device->getType() : QString());
    const pageCodec::UnitAnswer a = pageCodec::evaluateUnitCode(qint64(v), ui->comboBox->count(), handheld);
    if (a.remapped)
        qDebug() << Q_FUNC_INFO << "Unit KX8 mismatch, changed to retval = 2, wrong value = " << v;
    if (a.ok) {
        ui->comboBox->setCurrentIndex(a.select);
        m_lastIndex = a.lastIndex;
        m_readOk = true;
        emit readStatus(false, QString());
    } else {
        // A failed read (also on the handheld) or a code outside the list: nothing is remapped.
        emit readStatus(true, QString());
    }
    qDebug() << Q_FUNC_INFO << "Unit: " << (a.remapped ? 2u : v);
}

void ui_device_settings_unitswitch::onTextAnswer(const QByteArray& t)
{
    int nul = t.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? t.left(nul) : t);
    const int i = text.isEmpty() ? -1 : ui->comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        ui->comboBox->setCurrentIndex(i);
        m_lastIndex = i;
        m_readOk = true;
        emit readStatus(false, QString());
        if (m_waiting) {
            m_waiting = false;
            ui->groupBoxDisplayUnit->setEnabled(true);
        }
    } else {
        emit readStatus(!m_waiting, QString());
    }
    qDebug() << Q_FUNC_INFO << "UnitV2: " << t;
}

void ui_device_settings_unitswitch::write()
{
    if (unitsAsText())
        writeV2();
    else
        writeV1();
}

void ui_device_settings_unitswitch::writeV1()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_unitswitch> self(this);
    m_device->writeUnit(qint32(ui->comboBox->currentIndex()), [self](int r) {
        LM_PAGE_GUARD(self);
        self->onWriteAnswer(r);
    });
}

void ui_device_settings_unitswitch::writeV2()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_unitswitch> self(this);
    m_device->writeUnitV2(ui->comboBox->currentText().toLatin1(), [self](int r) {
        LM_PAGE_GUARD(self);
        self->onWriteAnswer(r);
    });
}

void ui_device_settings_unitswitch::onWriteAnswer(int r)
{
    if (r != 0) {
        qDebug() << Q_FUNC_INFO << "Save Unit failed";
        emit writeStatus(true, QString());
    } else {
        emit writeStatus(false, QString());
    }
    read();
}

bool ui_device_settings_unitswitch::isChanged()
{
    // No selection (a list without "mbar" after Factory Default) has nothing to send.
    return m_readOk && !m_waiting && ui->comboBox->currentIndex() >= 0 &&
           ui->comboBox->currentIndex() != m_lastIndex;
}

QByteArray ui_device_settings_unitswitch::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << ui->comboBox->currentText();
    return b;
}

bool ui_device_settings_unitswitch::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    QString unit;
    s >> version >> unit;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    const int i = ui->comboBox->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    ui->comboBox->setCurrentIndex(i);
    return true;
}

void ui_device_settings_unitswitch::setFactoryDefaults()
{
    if (!m_readOk)
        return;  // a page whose read failed keeps what it shows
    const int i = ui->comboBox->findText(QStringLiteral("mbar"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        ui->comboBox->setCurrentIndex(i);
}
