#pragma once
// The modal "Set delayed measurement" dialog: start and stop time and the restart-and-save
// period of a window's measurement. It only normalises and reports the values.

#include <QDateTime>
#include <QDialog>
#include <QPair>
#include <functional>
#include <memory>

namespace Ui {
class ui_measurement_timer;
}

class ui_measurement_timer : public QDialog
{
    Q_OBJECT
public:
    // What "now" is comes from the services' clock.
    ui_measurement_timer(QWidget* parent, bool measurementRunning);
    ~ui_measurement_timer() override;

    void setStartTime(QDateTime t);
    void setStopTime(QDateTime t);
    void setStartTimeDisabled(bool off);
    void setStartTimeMinimum(QDateTime t);
    void setStopTimeMinimum(QDateTime t);
    void setRestartAndSave(int hours);
    void setRestartAndSaveDisabled(bool off);
    void setFileName(QString name) { fileName = name; }
    QString chooseSaveFile();
    Ui::ui_measurement_timer* form() const { return ui.get(); }

    QDateTime now() const;
    // Start and stop ordered, then raised to now; pure.
    static QPair<QDateTime, QDateTime> normalise(QDateTime start, QDateTime stop, QDateTime now);

Q_SIGNALS:
    void timersUpdated(QPair<QDateTime, QDateTime> times, int restartAndSave, QString filename);

public Q_SLOTS:
    void on_startButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::ui_measurement_timer> ui;
    QString fileName;
    bool measurementRunning = false;
};
