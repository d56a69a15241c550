#pragma once
// The modal settings dialog of one gauge: information group, loaded-profile group, the pages its
// feature set names, and Save Profile / Load Profile / Factory Reset / Write / Read / Close.
// It holds a reference on the gauge while it exists and closes itself when the gauge disconnects.
// Read-all and write-all collect one answer per page, each within a time limit, and report once.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "device.h"
#include "gaugecounters.h"

class QLabel;
class QTabWidget;
class ui_device_settings_baseclass;
namespace Ui {
class ui_device_settings;
}

class ui_device_settings : public QDialog
{
    Q_OBJECT

public:
    struct pageAnswer
    {
        QPointer<ui_device_settings_baseclass> page;
        QString msg;
        bool err;
    };

    ui_device_settings(QPointer<device> dev, QWidget* parent);
    ~ui_device_settings() override;

    // How long read-all and write-all wait for a page before counting it as failed.
    void setAnswerTimeLimit(int ms) { answerTimeLimitMs = ms; }
    static constexpr int defaultAnswerTimeLimitMs = 20000;

    const QList<ui_device_settings_baseclass*>& settingsPages() const { return pages; }

    // The height the dialog may take: the services' screen height, else the first screen's.
    static int availableScreenHeight();
    const QList<QWidget*>& immediateWidgets() const { return widgets; }

    // Runs the settings dialog of a gauge modally; does nothing for a null gauge.
    static void openFor(QPointer<device> dev, QWidget* parent);
    // Waits, with a progress note and a Cancel button, until the reads that decide the gauge's
    // pages have ended (right after a search they may still run), at most timeLimitMs. False when
    // the user cancelled or the gauge went away.
    static bool waitForDetails(QPointer<device> dev, QWidget* parent, int timeLimitMs = defaultAnswerTimeLimitMs);

Q_SIGNALS:
    void resetCounters();
    void resetLastZeroAdjCounter();
    void resetPiraniWear();

public Q_SLOTS:
    void updatePressure(QString reading, uchar errorflags);
    void on_pushButtonWrite_clicked();
    void on_pushButtonRead_clicked();
    void on_pushButtonClose_clicked();
    void deviceDisconnected(bool status);
    void readFeedback(bool errorFlg, QString msg);
    void writeFeedback(bool errorFlg, QString msg);
    void on_pushButtonSaveProfile_clicked();
    void on_pushButtonLoadProfile_clicked();
    void on_pushButtonFactoryReset_clicked();
    void on_groupBoxDeviceInformation_clicked();
    void unlockAOC();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildInformationGroup();
    QLabel* addInfoRow(const QString& caption, const QString& value);
    void createPages();
    void layoutPages();
    void read();
    void write();
    bool isAnyPageChanged();
    bool askDiscardChanges();
    void setHelpTexts();
    void answersTimedOut();
    void finishRead();
    void finishWrite();
    void setLabelsVisible(QWidget* group, bool expanded);
    void measureGroupsAsShown();
    // Tabs in scroll areas take the room the screen allows, measured with the groups as shown.
    void fitScrolledTabs();
    // The groups above the pages changed height: the tabs are fitted again and the dialog grows
    // only as far as it must (never shrinks), so its buttons stay where the user found them.
    void refitAfterInformationChange();

    std::unique_ptr<Ui::ui_device_settings> ui;
    QList<ui_device_settings_baseclass*> pages;
    QList<QWidget*> widgets;
    QPointer<device> dev;
    QList<pageAnswer> writeAnswers;
    int pendingWrites = 0;
    QList<pageAnswer> readAnswers;
    bool noAskOnClose = false;
    QList<bool> basicFlags;

    // Pages asked in the running read-all or write-all that have not answered yet.
    QList<QPointer<ui_device_settings_baseclass>> awaitingRead;
    QList<QPointer<ui_device_settings_baseclass>> awaitingWrite;
    QTimer answerTimer;
    int answerTimeLimitMs = defaultAnswerTimeLimitMs;
    bool disconnectHandled = false;

    QTabWidget* scrolledTabs = nullptr;
    int screenLimit = 0;
    // The dialog's size before the information group was expanded; invalid while collapsed.
    QSize sizeBeforeExpand;

    gaugeCounterRows counters;
};
