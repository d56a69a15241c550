// Not a test: pictures of the interval, delayed-measurement and export dialogs, a graph window
// measuring two simulated gauges and the notifier that announces them, for a look. Run under a
// display (see tools/screenshots.sh): windows_shots <output folder>.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QtTest>

#include "fakeservices.h"
#include "twogaugewindow.h"
#include "deviceitem.h"
#include "graphwindow.h"
#include "keepawake.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "measurementtimer.h"
#include "dev_manager.h"
#include "exportplotdialog.h"
#include "plot.h"
#include "qnotifier.h"
#include "settingsmanager.h"
#include "shotsupport.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "ui_ui_graph_window.h"
#include "recordingprompts.h"
#include "widgetbehaviour.h"

namespace {
struct nullKeepAwake : keepAwakeBackend
{
    void request() override {}
    void release() override {}
};

bool dialogs(const QString& out)
{
    bool ok = true;
    ui_timebase_settings interval;
    interval.show();
    ok &= saveShot(&interval, out, QStringLiteral("interval"));

    ui_measurement_timer delayed(nullptr, false);
    delayed.setStartTime(QDateTime::currentDateTime());
    delayed.setStopTime(QDateTime::currentDateTime().addSecs(300));
    delayed.show();
    ok &= saveShot(&delayed, out, QStringLiteral("delayed"));

    // At the size it opens with: the CSV page's note must be whole.
    Plot plot;
    ui_ExportPlot exporting(&plot, nullptr);
    exporting.show();
    ok &= saveShot(&exporting, out, QStringLiteral("export-csv"));
    return ok;
}

// What the program pops up once a search has found the two gauges, with their own names.
bool notifier(const twoGaugeWindow& fx, const QString& out)
{
    QWidget parent;
    parent.resize(700, 300);
    parent.show();
    QNotifier n(&parent);
    const QStringList names{fx.first.dev->getName(), fx.second.dev->getName()};
    n.showMessage(dev_manager::foundDevicesText(names), QNotifier::msgInfo, 5000);
    bool ok = QTest::qWaitFor([&] { return n.isResting(); }, 10000);
    ok &= saveShot(&parent, out, QStringLiteral("notifier"));
    return ok;
}

int samples(ui_device_item* r)
{
    return r->getMeasureData() ? r->getMeasureData()->values.size() : 0;
}

// Two gauges measured through the serial layer; the first one's pressure steps twice, so the
// picture shows a curve that moves.
bool graphWindow(const QString& out)
{
    QFile qss(QStringLiteral(":/stylesheets/lmBaseStylesheet.qss"));
    if (qss.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    twoGaugeWindow fx;
    if (!fx.start(1.5e-3, 250.0)) {
        qWarning() << "no simulated gauges";
        return false;
    }
    ui_graph_window& w = fx.window;
    ui_device_item* r1 = fx.row(0);
    ui_device_item* r2 = fx.row(1);
    if (!QTest::qWaitFor([&] { return r1->form()->checkBoxCurveEnabled->isEnabled() && r2->form()->checkBoxCurveEnabled->isEnabled(); }, 20000))
        return false;
    r1->form()->checkBoxCurveEnabled->setChecked(true);
    r2->form()->checkBoxCurveEnabled->setChecked(true);
    w.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    int wanted = 0;
    for (double p : {1.5e-3, 3.0e-3, 8.0e-4}) {
        fx.first.model->setPressure(0, p);
        wanted += 10;
        if (!QTest::qWaitFor([&] { return samples(r1) >= wanted && samples(r2) >= wanted; }, 60000))
            return false;
    }
    bool ok = saveShot(&w, out, QStringLiteral("graphwindow"));
    w.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    ok &= notifier(fx, out);
    return ok;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program sets up every window.
    widgetBehaviour::installProgramWide();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // The program's own texts, as it shows them in English.
    QTranslator english;
    if (english.load(QStringLiteral(":/translations/lmtr_en.qm")))
        QCoreApplication::installTranslator(&english);
    FakeServices services;
    services.conf = GaugeBench::config();
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("Settings/measurementInterval"), 0.2);
    settingsManager sm(&store, services.conf);
    services.settings = &sm;
    RecordingUserPrompt prompt;
    services.userPrompt = &prompt;
    nullKeepAwake awake;
    keepAwake::instance()->setBackend(&awake);

    const bool ok = dialogs(out) && graphWindow(out);

    keepAwake::instance()->setBackend(nullptr);
    return ok ? 0 : 1;
}
