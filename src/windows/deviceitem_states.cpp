// What each channel state lets the user do in the row, and the device's item-enabled
// announcements. The state itself and its transitions belong to the channel.

#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QDebug>
#include <cmath>

#include "deviceloadeddata.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "windowdialogs.h"

void ui_device_item::showState(MeasurementChannel::State newState)
{
    const QPointer<device> dev = getDevice();
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const bool settingsUsable = bool(windowDialogs::deviceSettings());
    const bool connected = isConnected();
    QCheckBox* enabledBox = ui->checkBoxCurveEnabled;
    switch (newState) {
    case MeasurementChannel::activeMeasure: {
        show();
        ui->settingsButton->setEnabled(settingsUsable && attr && attr->AcceptCfgWhileMeasureing && connected);
        if (!enabledBox->isChecked()) {
            ui->checkBoxShowCurve->setChecked(false);
            hide();
        }
        break;
    }
    case MeasurementChannel::inactiveMeasure:
    case MeasurementChannel::otherActiveMeasure:
        if (!enabledBox->isChecked())
            hide();
        break;
    case MeasurementChannel::inactive:
        show();
        ui->settingsButton->setEnabled(settingsUsable && connected);
        break;
    case MeasurementChannel::staticCurve: {
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        ui->labelCurrentPressure->hide();
        // Only a stored-data device carries a stored series, with its marking.
        if (dev && dev->getClassType() == device::storedData && ch->data()) {
            const MeasurementChannel::LeakageRate leak = ch->leakageRate();
            if (curve && !std::isnan(leak[0]))
                curve->setLeakageRate(QRectF(leak[1], leak[2], leak[3], leak[4]), leak[0]);
            // The stored samples are all there already, and scanned: the curve takes them now.
            if (curve)
                curve->setPreparedScan(static_cast<deviceLoadedData*>(dev.data())->preparedScan());
            ch->data()->announceStoredSamples();
        }
        break;
    }
    case MeasurementChannel::KX8Loaded:
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        break;
    default:
        break;
    }
    updateExtraSensorButton();
    Q_EMIT deviceItemStatusChanged();
}

// The extra-sensor button adds a sensor row (on a multi-sensor gauge's whole-gauge row) or
// removes this extra row: never while the channel is measured, and on the whole-gauge row not
// while another row holds its source.
void ui_device_item::updateExtraSensorButton()
{
    const bool usable = ch && ch->gauge() && !ch->isFinal() && ch->state() != MeasurementChannel::activeMeasure &&
                        (parentItem || multiMeasureItem || !sourceTaken());
    ui->dataSourceToolButton->setEnabled(usable);
}

void ui_device_item::updateMeasuringState(bool measuring) { windowMeasuring = measuring; }

// The channel moves between its states; the row only says that something changed.
void ui_device_item::captureingStatusChanged(bool) { Q_EMIT deviceItemStatusChanged(); }

// A source of the gauge was taken or freed somewhere. Whether this row may be ticked is its
// channel's word (tickAllowed); a row whose source came free is shown again while its window
// does not measure.
void ui_device_item::checkIfItemAlreadyEnabled(bool, int)
{
    updateExtraSensorButton();
    if (!ch || ch->isActive() || sourceTaken() || windowMeasuring)
        return;
    show();
}
