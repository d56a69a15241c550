// The six row states and how the device's capturing and item-enabled announcements move them.

#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QDebug>
#include <cmath>

#include "deviceloadeddata.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "userprompt.h"
#include "windowdialogs.h"

void ui_device_item::setState(itemstate newState)
{
    qDebug() << "Change State:" << state << ">>" << newState;
    if (state == staticCurve || state == KX8Loaded)
        return;
    state = newState;
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const bool settingsUsable = bool(windowDialogs::deviceSettings());
    QCheckBox* enabledBox = ui->checkBoxCurveEnabled;
    switch (newState) {
    case activeMeasure: {
        show();
        ui->dataSourceToolButton->setEnabled(false);
        const bool devConnected = dev && dev->isConnected();
        if (!devConnected || (dev->getCurrentErrorFlag(0) & device::Error1))
            enabledBox->setChecked(false);
        enabledBox->setEnabled(false);
        ui->settingsButton->setEnabled(settingsUsable && attr && attr->AcceptCfgWhileMeasureing && connected);
        if (!enabledBox->isChecked()) {
            ui->checkBoxShowCurve->setChecked(false);
            hide();
        }
        break;
    }
    case inactiveMeasure:
    case otherActiveMeasure:
        if (!enabledBox->isChecked())
            hide();
        break;
    case inactive:
        show();
        if (enabledBox->isChecked())
            enabledBox->setEnabled(connected);
        if ((attr && attr->MultiValueMeasure == 1 && dataSource == device::combi) || multiMeasureItem)
            ui->dataSourceToolButton->setEnabled(true);
        ui->settingsButton->setEnabled(settingsUsable && connected);
        if (mData && !mData->values.isEmpty()) {
            if (!enabledBox->isChecked() && !sourceTaken())
                enabledBox->setChecked(true);
        } else if (enabledBox->isChecked()) {
            enabledBox->setChecked(false);
        }
        break;
    case staticCurve: {
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        ui->labelCurrentPressure->hide();
        // Only a stored-data device carries a stored series.
        if (dev && dev->getClassType() == device::storedData) {
            auto* stored = static_cast<deviceLoadedData*>(dev.data());
            measureData* series = stored->getMeasureData();
            setMeasureData(series);
            const std::array<double, 5> leak = stored->getLeakageRateData();
            if (curve && !std::isnan(leak[0]))
                curve->setLeakageRate(QRectF(leak[1], leak[2], leak[3], leak[4]), leak[0]);
            Q_EMIT series->new_data_available();
        }
        break;
    }
    case KX8Loaded:
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        ownLoggerData = std::make_unique<measureData>();
        connect(ownLoggerData.get(), &measureData::loggerReadoutEnded, this,
                [](measureData::LoggerReadout, const QString& title, const QString& text) {
                    UserPrompt::instance()->tell(nullptr, QMessageBox::Information, title, text);
                });
        ownLoggerData->readKX8DataLogger(dev);
        setMeasureData(ownLoggerData.get());
        break;
    default:
        break;
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::updateMeasuringState(bool measuring) { windowMeasuring = measuring; }

void ui_device_item::captureingStatusChanged(bool capturing)
{
    if (capturing) {
        if (state != activeMeasure)
            setState(otherActiveMeasure);
    } else {
        if (state == otherActiveMeasure)
            setState(inactive);
        if (measureRunning)
            setState(inactiveMeasure);
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::checkIfItemAlreadyEnabled(bool, int)
{
    if (ui->checkBoxCurveEnabled->isChecked())
        return;
    if (sourceTaken()) {
        ui->checkBoxCurveEnabled->setChecked(false);
        enableAddToMeasurement(false);
        if (!parentItem)
            ui->dataSourceToolButton->setEnabled(false);
        return;
    }
    if (windowMeasuring)
        return;
    show();
    ui->dataSourceToolButton->setEnabled(true);
}

