#include "page_transistionmode.h"
#include "ui_ui_device_settings_transistionmode.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"
#include "pagecommon.h"

#include <QDataStream>
#include <cmath>
#include <limits>

ui_device_settings_transistionmode::ui_device_settings_transistionmode(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_transistionmode), m_device(dev)
{
    // The custom band's boxes take their room only while they show: kept while hidden, it is an
    // empty band under the combo box whenever a configured mode is current.
    ui->setupUi(this);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_transistionmode");

    const double factor = pageCommon::unitFactor();
    const QString unit = pageCommon::unitName();
    const QString unitText = QLatin1Char('[') + unit + QLatin1Char(']');
    ui->cmFromLabelUnit->setText(unitText);
    ui->cmToLabelUnit->setText(unitText);
    for (QScaledScienceSpinBox* sb : {ui->cmFromSpinBox, ui->cmToSpinBox}) {
        sb->setScale(factor);
        sb->setDecimals(2);
        sb->setValue(0.0, 0);
    }

    const devAttributes_t* attr = m_device->getDevAttributes();
    QStringList texts;
    for (const auto& mode : attr->TransistionMode) {
        qDebug() << Q_FUNC_INFO << mode;
        const QString t = pageCodec::transitionEntryText(mode, factor, unit, tr("Direct switch at $VALUE $UNIT"),
                                                         tr("Continuously, $VALUEL $UNIT to $VALUEH $UNIT"));
        if (!t.isEmpty())
            texts.append(t);
    }
    m_configured = texts.size();
    const auto custom = attr->CustomTransistionMode;
    if (!std::isnan(custom.first) && !std::isnan(custom.second)) {
        for (QScaledScienceSpinBox* sb : {ui->cmFromSpinBox, ui->cmToSpinBox}) {
            sb->setRange(custom.first, custom.second);
            sb->setValue(custom.first, 0);
        }
        texts.append(tr("Custom continuous transition"));
        texts.append(tr("Custom direct switch"));
        m_custom = true;
    } else {
        ui->cmWidget->hide();
        m_custom = false;
    }
    for (int i = 0; i < texts.size(); ++i)
        ui->comboBox->addItem(texts[i], i);
    read();
    setWhatsThis(HelpTextBuilder::createHtmlSingleItem(
        tr("Transition Mode"),
        tr("Depending on the transmitter type there is a continuous transition between Pirani and (Piezo / cold "
           "cathode / hot cathode) range whereupon an assimilation of the sensor signals is carried out. In "
           "order to adapt the performance of the transducer to the requirements of the vacuum process you can "
           "select whether there should be a direct switch-over or a transition between the two sensor ranges."),
        tr("Factory Default:"), tr("Set default transition mode.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_transistionmode::setFactoryDefaults);
}

ui_device_settings_transistionmode::~ui_device_settings_transistionmode() = default;

void ui_device_settings_transistionmode::on_comboBox_currentIndexChanged(int index)
{
    if (m_custom && index == m_configured) {
        ui->cmFromLabel->setText(tr("From"));
        ui->cmToLabel->setText(tr("To"));
        for (QWidget* w : {static_cast<QWidget*>(ui->cmFromSpinBox), static_cast<QWidget*>(ui->cmToSpinBox),
                           static_cast<QWidget*>(ui->cmToLabel), static_cast<QWidget*>(ui->cmToLabelUnit),
                           ui->cmWidget})
            w->show();
    } else if (m_custom && index == m_configured + 1) {
        ui->cmFromLabel->setText(tr("Switch at"));
        ui->cmToLabel->hide();
        ui->cmToSpinBox->hide();
        ui->cmToLabelUnit->hide();
        ui->cmFromSpinBox->show();
        ui->cmWidget->show();
    } else {
        ui->cmWidget->hide();
    }
}

void ui_device_settings_transistionmode::read()
{
    if (m_custom)
        readCustom();
    else
        readNonCustom();
}

void ui_device_settings_transistionmode::readNonCustom()
{
    if (!m_device)
        return;
    m_device->readSensorTransistion(guarded(this, Q_FUNC_INFO, [](ui_device_settings_transistionmode* self, quint32 v) {
        const bool failed = (v == 0xFFFFFFFFu);
        if (!failed && v < quint32(self->ui->comboBox->count())) {
            self->ui->comboBox->setCurrentIndex(int(v));
            self->m_lastIndex = qint32(v);
            self->m_readOk = true;
        }
        qDebug() << Q_FUNC_INFO << "Transisionmode: " << v;
        emit self->readStatus(failed, QString());
    }));
}

void ui_device_settings_transistionmode::readCustom()
{
    if (!m_device)
        return;
    m_device->readCustomSensorTransistion(
        guarded(this, Q_FUNC_INFO, [](ui_device_settings_transistionmode* self, quint32 mode, QPair<double, double> p) {
            const bool valid = !std::isnan(p.first) && !std::isnan(p.second);
            const qint32 n = self->m_configured;
            // (-1, (NaN, NaN)) is the driver's failure: nothing is taken from it.
            const bool failed = !valid && qint32(mode) < 0;
            if (!failed) {
                qint32 index;
                if (valid) {
                    index = (p.first != p.second) ? n : n + 1;
                    self->ui->comboBox->setCurrentIndex(index);
                    self->ui->cmFromSpinBox->setValue(p.first, 0);
                    self->ui->cmToSpinBox->setValue(p.second, 0);
                } else {
                    index = qint32(mode);
                    self->ui->comboBox->setCurrentIndex(index < self->ui->comboBox->count() ? index : -1);
                }
                self->m_lastIndex = index;
                self->m_lastLower = self->ui->cmFromSpinBox->value();
                self->m_lastUpper = self->ui->cmToSpinBox->value();
                self->m_readOk = true;
            }
            emit self->readStatus(failed, QString());
            qDebug() << Q_FUNC_INFO << "Transisionmode: " << qint32(mode) << p;
        }));
}

void ui_device_settings_transistionmode::write()
{
    if (m_custom)
        writeCustom();
    else
        writeNonCustom();
}

void ui_device_settings_transistionmode::writeNonCustom()
{
    const int i = ui->comboBox->currentIndex();
    if (!m_readOk || i < 0 || i == m_lastIndex || !m_device)
        return;
    m_device->writeSensorTransistion(
        qint32(i),
        guarded(this, Q_FUNC_INFO, [](ui_device_settings_transistionmode* self, qint32 r) { self->onWriteAnswer(r); }));
}

void ui_device_settings_transistionmode::writeCustom()
{
    if (!isChanged() || !m_device)
        return;
    const int i = ui->comboBox->currentIndex();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double lower = nan;
    double upper = nan;
    if (i == m_configured) {
        lower = ui->cmFromSpinBox->value();
        upper = ui->cmToSpinBox->value();
    } else if (i == m_configured + 1) {
        lower = upper = ui->cmFromSpinBox->value();
    }
    m_device->writeCustomSensorTransistion(
        qint32(i), lower, upper,
        guarded(this, Q_FUNC_INFO, [](ui_device_settings_transistionmode* self, qint32 r) { self->onWriteAnswer(r); }));
}

void ui_device_settings_transistionmode::onWriteAnswer(qint32 r)
{
    if (r != 0) {
        qDebug() << Q_FUNC_INFO << "Save Transitionmode failed";
        emit writeStatus(true, QString());
    } else {
        emit writeStatus(false, QString());
    }
    read();
}

bool ui_device_settings_transistionmode::isChanged()
{
    const int i = ui->comboBox->currentIndex();
    // Nothing read, or no entry selected: there is nothing the gauge could take.
    if (!m_readOk || i < 0)
        return false;
    if (!m_custom)
        return i != m_lastIndex;
    return pageCodec::differsRelative(ui->cmFromSpinBox->value(), m_lastLower) ||
           pageCodec::differsRelative(ui->cmToSpinBox->value(), m_lastUpper) || i != m_lastIndex;
}

QByteArray ui_device_settings_transistionmode::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << (m_device ? m_device->getType() : QString()) << m_custom << m_configured
      << qint32(ui->comboBox->currentIndex()) << ui->cmFromSpinBox->value() << ui->cmToSpinBox->value();
    return b;
}

bool ui_device_settings_transistionmode::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    s >> version;
    if (version != 1)
        return false;
    QString type;
    bool custom = false;
    qint32 n = 0;
    qint32 index = -1;
    double lower = 0.0;
    double upper = 0.0;
    s >> type >> custom >> n >> index >> lower >> upper;
    const QString myType = m_device ? m_device->getType() : QString();
    qDebug() << Q_FUNC_INFO << type << custom << n << index << lower << upper << myType << m_custom << m_configured
             << ui->comboBox->count();
    if (!pageCommon::streamOk(s) || type != myType || custom != m_custom || n != m_configured || index < 0 ||
        index >= ui->comboBox->count())
        return false;
    if (m_custom && (std::isnan(lower) || std::isnan(upper)))
        return false;
    ui->comboBox->setCurrentIndex(index);
    ui->cmFromSpinBox->setValue(lower, 0);
    ui->cmToSpinBox->setValue(upper, 0);
    return true;
}

void ui_device_settings_transistionmode::setFactoryDefaults()
{
    if (!m_readOk)
        return;
    ui->comboBox->setCurrentIndex(1);
}
