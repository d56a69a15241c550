/*
 * Collects a start time, a stop time and a restart-and-save period in hours, and reports them
 * through timersUpdated when Start or Ok is pressed. The owner fills the editors through the
 * setters before showing the dialog. The click handler then orders the times and clamps them to
 * the services' clock. It asks for a .lmw save file only for a new measurement with non-zero
 * hours, then emits and closes.
 */
#include "measurementtimer.h"
#include "ui_ui_measurement_timer.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "fileprompt.h"
#include "lmconf.h"
#include "services.h"
#include "settingsmanager.h"

QDateTime ui_measurement_timer::now() const { return lmServices().now(); }

ui_measurement_timer::ui_measurement_timer(QWidget* parent, bool running)
    : QDialog(parent), ui(new Ui::ui_measurement_timer), measurementRunning(running)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Timer.svg")));
    // The click handler branches on the same flag.
    ui->startButton->setText(running ? tr("Ok") : tr("Start"));
}

ui_measurement_timer::~ui_measurement_timer() = default;

void ui_measurement_timer::setStartTime(QDateTime t) { ui->dateTimeEditStart->setDateTime(t); }
void ui_measurement_timer::setStopTime(QDateTime t) { ui->dateTimeEditStop->setDateTime(t); }
void ui_measurement_timer::setStartTimeDisabled(bool off) { ui->dateTimeEditStart->setDisabled(off); }
void ui_measurement_timer::setStartTimeMinimum(QDateTime t) { ui->dateTimeEditStart->setMinimumDateTime(t); }
void ui_measurement_timer::setStopTimeMinimum(QDateTime t) { ui->dateTimeEditStop->setMinimumDateTime(t); }
void ui_measurement_timer::setRestartAndSave(int hours) { ui->spinBoxRS->setValue(hours); }
void ui_measurement_timer::setRestartAndSaveDisabled(bool off) { ui->spinBoxRS->setDisabled(off); }

// Example: start 12:00, stop 10:00, now 11:00. The times are swapped to 10:00–12:00, then start is
// raised to 11:00, giving 11:00–12:00. Two past times both become now.
QPair<QDateTime, QDateTime> ui_measurement_timer::normalise(QDateTime start, QDateTime stop, QDateTime now)
{
    if (stop < start)
        std::swap(start, stop);
    if (start < now)
        start = now;
    if (stop < now)
        stop = now;
    return {start, stop};
}

void ui_measurement_timer::on_startButton_clicked()
{
    const QPair<QDateTime, QDateTime> times =
        normalise(ui->dateTimeEditStart->dateTime(), ui->dateTimeEditStop->dateTime(), now());
    const int hours = ui->spinBoxRS->value();
    // While a measurement runs the hours cannot change and the owner's save file stays in use.
    if (!measurementRunning) {
        // A new measurement never reuses an earlier name: with hours 0 the report carries an empty
        // name.
        fileName.clear();
        if (hours != 0) {
            fileName = chooseSaveFile();
            // A cancelled save prompt leaves the dialog open and emits nothing.
            if (fileName.isEmpty())
                return;
        }
    } else if (hours == 0) {
        // Setting a running measurement's hours to 0 drops its save file from the report.
        fileName.clear();
    }
    Q_EMIT timersUpdated(times, hours, fileName);
    close();
}

void ui_measurement_timer::on_cancelButton_clicked() { close(); }

QString ui_measurement_timer::chooseSaveFile()
{
    QSettings local;
    QSettings* stored = lmServices().userSettings();
    // Without stored user settings, a default QSettings keeps the last folder instead.
    QSettings& settings = stored ? *stored : local;
    const QString folder = FilePrompt::startFolder(settings.value(QStringLiteral("savePath")).toString());
    QString filter = tr("$APPLICATION Files");
    const lmConf* conf = lmServices().configuration();
    // Without a configuration the filter reads " Files (*.lmw)".
    filter.replace(QStringLiteral("$APPLICATION"), conf ? conf->application.Name : QString());
    filter += QStringLiteral(" (*.lmw)");
    QString name = FilePrompt::instance()->saveFileName(this, tr("Save Plot"), folder, filter);
    if (name.isEmpty())
        return QString();
    // For example, "run" becomes "run.lmw".
    if (!name.endsWith(QStringLiteral(".lmw")))
        name += QStringLiteral(".lmw");
    // The chosen file's folder becomes the start folder of the next prompt.
    settings.setValue(QStringLiteral("savePath"), QFileInfo(name).absolutePath());
    return name;
}
