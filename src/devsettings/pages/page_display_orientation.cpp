#include "page_display_orientation.h"
#include "ui_ui_device_settings_display_orientation.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_display_orientation::ui_device_settings_display_orientation(QPointer<device> dev,
                                                                               QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_display_orientation), m_device(dev)
{
    ui->setupUi(this);
    ui->comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_displayorientation");
    read();
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Display Orientation"), tr("Select which display orientation should be applied.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_display_orientation::setFactoryDefaults);
}

ui_device_settings_display_orientation::~ui_device_settings_display_orientation()
{
    delete ui;
}

void ui_device_settings_display_orientation::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_display_orientation> self(this);
    m_device->readDisplayOrientation([self](qint32 v) {
        LM_PAGE_GUARD(self);
        const bool ok = v >= 0 && v < self->ui->comboBox->count();
        if (ok) {
            self->ui->comboBox->setCurrentIndex(v);
            self->m_last = v;
            self->m_readOk = true;
        }
        qDebug() << Q_FUNC_INFO << "DisplayOrientation: " << v;
        emit self->readStatus(!ok, QString());
    });
}

void ui_device_settings_display_orientation::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_display_orientation> self(this);
    m_device->writeDisplayOrientation(ui->comboBox->currentIndex(), [self](qint32 r) {
        LM_PAGE_GUARD(self);
        if (r != 0) {
            qDebug() << Q_FUNC_INFO << "Save Display Orientation failed";
            emit self->writeStatus(true, QString());
        } else {
            emit self->writeStatus(false, QString());
        }
        self->read();
    });
}

bool ui_device_settings_display_orientation::isChanged()
{
    return m_readOk && ui->comboBox->currentIndex() >= 0 && ui->comboBox->currentIndex() != m_last;
}

QByteArray ui_device_settings_display_orientation::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->comboBox->currentIndex());
    return b;
}

bool ui_device_settings_display_orientation::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 v = -1;
    s >> version >> v;
    if (!pageCommon::streamOk(s) || version != 1 || v < -1 || v >= ui->comboBox->count())
        return false;
    ui->comboBox->setCurrentIndex(v == -1 ? 0 : v);
    return true;
}

void ui_device_settings_display_orientation::setFactoryDefaults()
{
    if (m_readOk && ui->comboBox->count() > 0 && ui->comboBox->isEnabled())
        ui->comboBox->setCurrentIndex(0);
}
