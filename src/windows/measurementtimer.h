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
    // clock: what "now" is (empty: the real clock).
    ui_measurement_timer(QWidget* parent, bool measurementRunning, std::function<QDateTime()> clock = {});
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
    std::function<QDateTime()> m_clock;
    QString fileName;
    bool measurementRunning = false;
};
