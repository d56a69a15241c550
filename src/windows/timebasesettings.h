#pragma once
// The measurement-interval dialog of one measurement window (shown modeless, lives as long as
// the window). It keeps the interval above the minimum the interfaces allow.

#include <QDialog>
#include <QList>
#include <memory>

#include "intervalchooser.h"
#include "measurecfg.h"

namespace Ui {
class ui_timebase_settings;
}
class QAbstractButton;
class measurementManager;

class ui_timebase_settings : public QDialog, public intervalChooser
{
    Q_OBJECT
public:
    explicit ui_timebase_settings(QWidget* parent = nullptr);
    ~ui_timebase_settings() override;

    void setMinimumInterval(QList<measureCfg> cfgs);
    int getIntervalMs();
    void setIntervalMs(int ms);
    void setIntervalLocked(bool locked);
    // The minimum the channels allow, then the interval shown (raised to it while automatic).
    qint32 intervalFor(const QList<measureCfg>& channels) override;
    double minimumSeconds() const;
    double valueSeconds() const;
    // Defaults to the process-wide measurement manager.
    void setMeasurementManager(measurementManager* manager) { m_manager = manager; }
    Ui::ui_timebase_settings* form() const { return ui.get(); }

    // Seconds to whole milliseconds, the fraction dropped (1.005 s gives 1004 ms).
    static int secondsToMs(double seconds);

public Q_SLOTS:
    void on_pushButtonSetToMinimum_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    measurementManager* manager() const;
    void applyAutomatic();

    std::unique_ptr<Ui::ui_timebase_settings> ui;
    double shownInterval = 0.0;
    bool autoInterval = false;
    double defaultInterval = 1.0;
    measurementManager* m_manager = nullptr;
};
