#include "device_settings_switchpoint.h"

#include "relaypageutil.h"
#include "ui_ui_device_settings_switchpoint.h"

#include <QDebug>
#include <cmath>

ui_device_settings_switchpoint::ui_device_settings_switchpoint(QPointer<device> d, int n, QWidget* parent)
    : relayValuePage(n, parent), ui(new Ui::ui_device_settings_switchpoint)
{
    ui->setupUi(this);
    valueBox = ui->spinBoxSP;
    relayPageUtil::setupUnit(ui->spinBoxSP, ui->labelUnit);
    ui->labelRelay->setText(ui->labelRelay->text() + QLatin1Char(' ') + QString::number(number));
    name = ui->labelRelay->text();
    key = QStringLiteral("settings_switchpoint") + QString::number(number);
    if (!d || !d->getDevAttributes())
        return;
    dev = d;
    const auto range = relayPageUtil::pressureRange(dev);
    ui->spinBoxSP->setMinimum(range.first);
    ui->spinBoxSP->setMaximum(range.second);
    ui->spinBoxSP->setDecimals(2);
    read();
}

ui_device_settings_switchpoint::~ui_device_settings_switchpoint() = default;

void ui_device_settings_switchpoint::read()
{
    if (deviceGone(dev, Q_FUNC_INFO))
        return failReadLater();
    dev->readRelaySetPoint(number, guarded(this, Q_FUNC_INFO, [](ui_device_settings_switchpoint* p, float v) {
        if (!std::isfinite(v)) {
            // An undecodable or failed read keeps what the page showed and is never written back.
            qDebug() << "Setpoint read failed";
            Q_EMIT p->readStatus(true, QString());
            return;
        }
        p->ui->spinBoxSP->setValue(v);
        p->lastValue = p->ui->spinBoxSP->value();
        Q_EMIT p->readStatus(false, QString());
        qDebug() << "Setpoint: " << v;
    }));
}

void ui_device_settings_switchpoint::write()
{
    if (!isChanged())
        return;
    if (deviceGone(dev, Q_FUNC_INFO))
        return failWriteLater();
    const float value = float(ui->spinBoxSP->value());
    if (!std::isfinite(value))
        return failWriteLater();
    dev->writeRelaySetPoint(number, value, guarded(this, Q_FUNC_INFO, [](ui_device_settings_switchpoint* p, bool failed) {
        if (failed)
            qDebug() << "Save switchpoint failed";
        Q_EMIT p->writeStatus(failed, QString());
        p->read();
    }));
}

bool ui_device_settings_switchpoint::isChanged()
{
    return lastValue && *lastValue != ui->spinBoxSP->value();
}

bool ui_device_settings_switchpoint::setData(QByteArray data)
{
    double v = 0;
    if (!relayPageUtil::unpackValue(data, &v))
        return false;
    const double shown = v * ui->spinBoxSP->scale();
    if (shown < ui->spinBoxSP->minimum() || shown > ui->spinBoxSP->maximum())
        return false;
    ui->spinBoxSP->setValue(v);
    return true;
}

void ui_device_settings_switchpoint::setFactoryDefaults()
{
    switch (number) {
    case 1:
        ui->spinBoxSP->setValue(10.0);
        break;
    case 2:
        ui->spinBoxSP->setValue(11.0);
        break;
    default:
        qDebug() << Q_FUNC_INFO << "No default Value specified.";
        break;
    }
}
