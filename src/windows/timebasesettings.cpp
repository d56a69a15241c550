/*
 * Keeps the interval of one measurement's timing dialog in seconds in a spin box and hands it out
 * in milliseconds. The stored default and the automatic flag are read once from the settings store
 * at construction. setMinimumInterval raises the spin box's minimum to what the measurement
 * manager allows for the channels. While automatic and before the dialog was first shown, it also
 * moves the value to that minimum. The value at each show is kept so that Cancel and Reset can
 * return to it.
 */
#include "timebasesettings.h"
#include "ui_ui_timebase_settings.h"

#include <QKeyEvent>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "measurementmanager.h"
#include "services.h"
#include "settingsmanager.h"
#include "lmhelp.h"

ui_timebase_settings::ui_timebase_settings(QWidget* parent) : QDialog(parent), ui(new Ui::ui_timebase_settings)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Timer.svg")));
    // Without a settings store the default stays 1 second and automatic stays off.
    if (settingsManager* settings = lmServices().settingsStore()) {
        defaultInterval = settings->getMeasurementInterval();
        autoInterval = settings->getMeasurementIntervalAuto();
    }
    ui->doubleSpinBoxInterval->setValue(defaultInterval);
    // Zero marks a dialog never shown; applyAutomatic and Cancel/Reset rely on it.
    shownInterval = 0.0;
}

ui_timebase_settings::~ui_timebase_settings() = default;

measurementManager* ui_timebase_settings::manager() const { return m_manager ? m_manager : g_measurementManager; }

// To the nearest millisecond: 1.005 s is 1004.999... ms in binary and means 1005 ms.
int ui_timebase_settings::secondsToMs(double seconds)
{
    const double ms = std::round(seconds * 1000.0);
    // Clamped before the cast so an out-of-range value cannot overflow: 3,000,000 s gives 3e9 ms,
    // which is held at the int maximum.
    return int(qBound(double(std::numeric_limits<int>::min()), ms, double(std::numeric_limits<int>::max())));
}

double ui_timebase_settings::minimumSeconds() const { return ui->doubleSpinBoxInterval->minimum(); }
double ui_timebase_settings::valueSeconds() const { return ui->doubleSpinBoxInterval->value(); }

void ui_timebase_settings::applyAutomatic()
{
    // Once the dialog was shown, the user's value is kept; the spin box itself still keeps the
    // value at or above its minimum.
    if (autoInterval && shownInterval == 0.0)
        ui->doubleSpinBoxInterval->setValue(ui->doubleSpinBoxInterval->minimum());
}

void ui_timebase_settings::setMinimumInterval(QList<measureCfg> cfgs)
{
    // Without any manager the minimum stays as it was.
    if (measurementManager* m = manager())
        ui->doubleSpinBoxInterval->setMinimum(double(m->getMinimumInterval(cfgs)));
    applyAutomatic();
}

int ui_timebase_settings::getIntervalMs()
{
    applyAutomatic();
    return secondsToMs(ui->doubleSpinBoxInterval->value());
}

qint32 ui_timebase_settings::intervalFor(const QList<measureCfg>& channels)
{
    setMinimumInterval(channels);
    return getIntervalMs();
}

void ui_timebase_settings::setIntervalMs(int ms) { ui->doubleSpinBoxInterval->setValue(ms / 1000.0); }

void ui_timebase_settings::setIntervalLocked(bool locked)
{
    ui->doubleSpinBoxInterval->setEnabled(!locked);
    ui->pushButtonSetToMinimum->setEnabled(!locked);
    if (QPushButton* b = ui->buttonBox->button(QDialogButtonBox::RestoreDefaults))
        b->setEnabled(!locked);
}

void ui_timebase_settings::on_pushButtonSetToMinimum_clicked()
{
    ui->doubleSpinBoxInterval->setValue(ui->doubleSpinBoxInterval->minimum());
}

void ui_timebase_settings::on_buttonBox_clicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::RestoreDefaults:
        // Read again, so a default changed since the dialog was built is the one used.
        if (settingsManager* settings = lmServices().settingsStore())
            defaultInterval = settings->getMeasurementInterval();
        ui->doubleSpinBoxInterval->setValue(defaultInterval);
        break;
    case QDialogButtonBox::Cancel:
    case QDialogButtonBox::Reset:
        // Back to the value it had when it was last shown (then Cancel closes the dialog).
        if (shownInterval != 0.0)
            ui->doubleSpinBoxInterval->setValue(shownInterval);
        break;
    default:
        break;
    }
}

void ui_timebase_settings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Taken after the base event at every show, so Cancel and Reset return to the value of the
    // latest show.
    shownInterval = ui->doubleSpinBoxInterval->value();
}

void ui_timebase_settings::keyPressEvent(QKeyEvent* event)
{
    // The base QDialog key handling is not called; keys are handled only by
    // lmhelp::handleDialogKey.
    lmhelp::handleDialogKey(event);
}
