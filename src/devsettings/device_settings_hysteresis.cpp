#include "device_settings_hysteresis.h"

#include "lmconf.h"
#include "relaypageutil.h"
#include "ui_ui_device_settings_hysteresis.h"

#include <QDebug>
#include <cmath>

ui_device_settings_hysteresis::ui_device_settings_hysteresis(QPointer<device> d, int n, QWidget* parent)
    : relayValuePage(n, parent), ui(new Ui::ui_device_settings_hysteresis)
{
    ui->setupUi(this);
    valueBox = ui->doubleSpinBoxHysteresis;
    relayPageUtil::setupUnit(ui->doubleSpinBoxHysteresis, ui->labelUnit);
    ui->labelHysteresis->setText(ui->labelHysteresis->text() + QLatin1Char(' ') + QString::number(number));
    name = ui->labelHysteresis->text();
    key = QStringLiteral("settings_hysteresis") + QString::number(number);
    if (!d || !d->getDevAttributes())
        return;
    dev = d;
    read();
    const auto range = relayPageUtil::pressureRange(dev);
    ui->doubleSpinBoxHysteresis->setMinimum(range.first);
    ui->doubleSpinBoxHysteresis->setMaximum(range.second);
    ui->doubleSpinBoxHysteresis->setDecimals(2);
}

ui_device_settings_hysteresis::~ui_device_settings_hysteresis() = default;

void ui_device_settings_hysteresis::read()
{
    if (deviceGone(dev, Q_FUNC_INFO))
        return failReadLater();
    dev->readRelayHysteresis(number, guarded(this, Q_FUNC_INFO, [](ui_device_settings_hysteresis* p, float v) {
        if (!std::isfinite(v)) {
            qDebug() << "Hysteresis read failed";
            Q_EMIT p->readStatus(true, QString());
            return;
        }
        p->ui->doubleSpinBoxHysteresis->setValue(v);
        p->lastValue = v;
        qDebug() << "Setpoint: " << v;
        Q_EMIT p->readStatus(false, QString());
    }));
}

void ui_device_settings_hysteresis::write()
{
    if (!isChanged())
        return;
    if (deviceGone(dev, Q_FUNC_INFO))
        return failWriteLater();
    const float value = float(ui->doubleSpinBoxHysteresis->value());
    if (!std::isfinite(value))
        return failWriteLater();
    dev->writeRelayHysteresis(number, value, guarded(this, Q_FUNC_INFO, [](ui_device_settings_hysteresis* p, int status) {
        const bool failed = status != 0;
        if (failed)
            qDebug() << "Save switchpoint failed";
        Q_EMIT p->writeStatus(failed, QString());
        p->read();
    }));
}

bool ui_device_settings_hysteresis::isChanged()
{
    return lastValue && double(*lastValue) != ui->doubleSpinBoxHysteresis->value();
}

bool ui_device_settings_hysteresis::setData(QByteArray data)
{
    double v = 0;
    if (!relayPageUtil::unpackValue(data, &v))
        return false;
    ui->doubleSpinBoxHysteresis->setValue(v);  // the box clamps what it shows and hands out
    return true;
}

void ui_device_settings_hysteresis::setFactoryDefaults()
{
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const int controller = attr ? attr->ControllerType : 0;
    if (controller == 3 || (controller == 2 && number == 1)) {
        ui->doubleSpinBoxHysteresis->setValue(1.0);
    } else if (controller == 2 && number == 2) {
        ui->doubleSpinBoxHysteresis->setValue(double(1.1f));
    } else {
        qDebug() << Q_FUNC_INFO << "No default Value specified.";
    }
}
