#include <QtTest>

#include "MainWindow.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "mainwindowfixture.h"
#include "plotdialogs.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "windowdialogs.h"
#include "windowtestkit.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWhatsThis>
#include <cmath>
#include <functional>
#include <map>
#include <qwt_scale_widget.h>

// Takes the URLs the desktop is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

// The main window's commands on the active measurement window (plot tools, Zoom To Content,
// the axis switches, export and print), the check marks that follow that window, and the Help
// and Extras commands.
class MainWindowCommandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

    static QAction* act(MainWindow& w, const QString& name) { return w.findChild<QAction*>(name); }
    static QMdiSubWindow* subOf(ui_graph_window* gw) { return qobject_cast<QMdiSubWindow*>(gw->parentWidget()); }
    static void activate(MainWindow& w, ui_graph_window* gw)
    {
        w.findChild<QMdiArea*>("mdiArea")->setActiveSubWindow(subOf(gw));
        QCOMPARE(w.activeGraphWindow(), gw);
    }
    // Three windows from files; the middle one is made active, so a command that went to the
    // first or the last window is seen.
    static QList<ui_graph_window*> threeWindows(MainWindow& w)
    {
        QList<ui_graph_window*> windows;
        for (const char* title : {"left", "middle", "right"}) {
            w.openLmw(plotWithMarkers(0), QString::fromLatin1(title));
            windows << w.activeGraphWindow();
        }
        activate(w, windows.at(1));
        return windows;
    }

    static QStringList toolActions()
    {
        return {"magnifierAct", "pannerAct", "zoomerAct", "trackerAct", "cursorAct", "curveMoverAct",
                "leakageRatePickerAct", "plotMarkerAct"};
    }
    using Flag = bool (PlotManager::*)() const;
    static Flag toolFlag(const QString& action)
    {
        static const std::map<QString, Flag> flags = {
            {"magnifierAct", &PlotManager::isMagnifierEnabled},
            {"pannerAct", &PlotManager::isPannerEnabled},
            {"zoomerAct", &PlotManager::isZoomerEnabled},
            {"trackerAct", &PlotManager::isTrackerEnabled},
            {"cursorAct", &PlotManager::isCursorEnabled},
            {"curveMoverAct", &PlotManager::isCurveMoverEnabled},
            {"leakageRatePickerAct", &PlotManager::isLeakageRatePickerEnabled},
            {"plotMarkerAct", &PlotManager::isPlotMarkerEnabled},
        };
        return flags.at(action);
    }
    static bool toolOn(ui_graph_window* gw, const QString& action) { return (gw->getPlotManager()->*toolFlag(action))(); }

    static bool showsIcon(QAction* a, const QString& file)
    {
        return a->icon().pixmap(32).toImage() == QIcon(file).pixmap(32).toImage();
    }

    // A new window with one fake gauge ticked, ready to measure.
    static ui_graph_window* measuringWindow(MainWindow& w, fakeDevice* gauge)
    {
        ui_graph_window* gw = w.fileNew();
        gw->setup_transmitterlist({QPointer<device>(gauge)});
        auto boxes = gw->findChildren<QCheckBox*>("checkBoxCurveEnabled");
        if (boxes.isEmpty() || !QTest::qWaitFor([&] { return boxes.first()->isEnabled(); }))
            return nullptr;
        boxes.first()->setChecked(true);
        return gw;
    }

private Q_SLOTS:
    void init() { fx.reset(new MainWindowFixture); }
    void cleanup() { fx.reset(); }

    // A tool command switches the tool of the active window only; its check mark then follows
    // whichever window becomes active.
    void toolCommandsActOnTheActiveWindow_data()
    {
        QTest::addColumn<QString>("action");
        for (const QString& a : toolActions())
            QTest::newRow(qPrintable(a)) << a;
    }
    void toolCommandsActOnTheActiveWindow()
    {
        QFETCH(QString, action);
        MainWindow w;
        const QList<ui_graph_window*> windows = threeWindows(w);
        QAction* a = act(w, action);
        QVERIFY(a && a->isEnabled());
        const bool left = toolOn(windows.at(0), action);
        const bool right = toolOn(windows.at(2), action);
        // An exclusive tool that is on (the tracker at first) cannot be clicked off: another
        // one is switched on first.
        if (action != "magnifierAct")
            act(w, action == "pannerAct" ? "zoomerAct" : "pannerAct")->trigger();
        const bool before = toolOn(windows.at(1), action);
        QCOMPARE(a->isChecked(), before);
        a->trigger();
        QCOMPARE(a->isChecked(), !before);
        QCOMPARE(toolOn(windows.at(1), action), !before);
        QCOMPARE(toolOn(windows.at(0), action), left);
        QCOMPARE(toolOn(windows.at(2), action), right);

        activate(w, windows.at(2));
        QCOMPARE(a->isChecked(), right);
        activate(w, windows.at(1));
        QCOMPARE(a->isChecked(), !before);
    }

    // Switching one exclusive tool on switches the window's others off, and the marks say so.
    void exclusiveToolsFollowTheWindow()
    {
        MainWindow w;
        const QList<ui_graph_window*> windows = threeWindows(w);
        act(w, "zoomerAct")->trigger();
        act(w, "magnifierAct")->trigger();  // off; not part of the exclusive group
        activate(w, windows.at(0));
        windows.at(0)->setPannerEnabled(true);
        w.updateWindowMenu();
        QVERIFY(act(w, "pannerAct")->isChecked());
        QVERIFY(!act(w, "trackerAct")->isChecked());
        QVERIFY(act(w, "magnifierAct")->isChecked());
        activate(w, windows.at(1));
        QStringList checked;
        for (const QString& a : toolActions()) {
            if (act(w, a)->isChecked())
                checked << a;
        }
        QCOMPARE(checked, QStringList({"zoomerAct"}));
    }

    // Zoom To Content rescales the active window's plot to its content, and no other.
    void zoomToContentRescalesTheActivePlot()
    {
        MainWindow w;
        const QList<ui_graph_window*> windows = threeWindows(w);
        for (ui_graph_window* gw : windows) {
            gw->getPressurePlot()->setAxisScale(QwtPlot::yLeft, 100.0, 200.0);
            gw->getPressurePlot()->setAxisScale(QwtPlot::xBottom, 50.0, 60.0);
        }
        act(w, "zoomAllAct")->trigger();
        for (int i = 0; i < windows.size(); ++i) {
            const PlotPressure* plot = windows.at(i)->getPressurePlot();
            QCOMPARE(plot->axisAutoScale(QwtPlot::yLeft), i == 1);
            QCOMPARE(plot->axisAutoScale(QwtPlot::xBottom), i == 1);
        }
        windows.at(1)->getPressurePlot()->updateAxes();
        const QwtInterval y = windows.at(1)->getPressurePlot()->axisInterval(QwtPlot::yLeft);
        QVERIFY2(y.contains(0.25) && y.contains(1.0), qPrintable(QString("%1..%2").arg(y.minValue()).arg(y.maxValue())));
    }

    // Each axis switch names and pictures the other state, switches only the active plot, and
    // follows the plot of the window that becomes active without switching that one.
    void axisSwitches_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("onIcon");
        QTest::addColumn<QString>("offIcon");
        QTest::addColumn<QString>("onText");
        QTest::addColumn<QString>("offText");
        QTest::addColumn<QString>("onTip");
        QTest::addColumn<QString>("offTip");
        QTest::newRow("pressure axis") << "logAxisYAct" << ":/images/Axis/AxisYLog.svg" << ":/images/Axis/AxisYLin.svg"
                                       << "Show Linear Pressure Axis" << "Show Logarithmic Pressure Axis"
                                       << "Display the pressure axis in linear style"
                                       << "Display the pressure axis in logarithmic style";
        QTest::newRow("time axis") << "relativeTimeAxisXAct" << ":/images/Axis/AxisXRelativeTime.svg"
                                   << ":/images/Axis/AxisXAbsoluteTime.svg" << "Show Absolute Time Axis"
                                   << "Show Relative Time Axis" << "Display the time axis as absolute time"
                                   << "Display the time axis as relative time";
    }
    void axisSwitches()
    {
        QFETCH(QString, action);
        QFETCH(QString, onIcon);
        QFETCH(QString, offIcon);
        QFETCH(QString, onText);
        QFETCH(QString, offText);
        QFETCH(QString, onTip);
        QFETCH(QString, offTip);
        const bool pressure = action == "logAxisYAct";
        auto state = [pressure](ui_graph_window* gw) {
            const Plot* p = gw->getPressurePlot();
            return pressure ? p->isLogarithmicAxisY() : p->isRelativeTimeAxisX();
        };
        auto shows = [&](QAction* a, bool on) {
            QCOMPARE(a->isChecked(), on);
            QCOMPARE(a->text(), on ? onText : offText);
            QCOMPARE(a->toolTip(), on ? onText : offText);
            QCOMPARE(a->statusTip(), on ? onTip : offTip);
            QCOMPARE(a->whatsThis(), on ? offTip : onTip);  // says what the axis shows now
            QVERIFY(showsIcon(a, on ? onIcon : offIcon));
        };

        QVERIFY(QIcon(onIcon).pixmap(32).toImage() != QIcon(offIcon).pixmap(32).toImage());
        MainWindow w;
        const QList<ui_graph_window*> windows = threeWindows(w);
        QAction* a = act(w, action);
        QVERIFY(a->isEnabled());
        QVERIFY(state(windows.at(1)));
        shows(a, true);
        a->trigger();
        shows(a, false);
        QCOMPARE(state(windows.at(1)), false);
        QCOMPARE(state(windows.at(0)), true);
        QCOMPARE(state(windows.at(2)), true);

        activate(w, windows.at(2));
        shows(a, true);
        QCOMPARE(state(windows.at(1)), false);  // following a plot switches no other
        activate(w, windows.at(1));
        shows(a, false);
        QCOMPARE(state(windows.at(2)), true);
        a->trigger();
        shows(a, true);
        QCOMPARE(state(windows.at(1)), true);
    }

    // While the active window counts relative-pressure sources and its plot is in relative
    // mode, the pressure axis is linear and cannot be switched; it comes back only when that
    // window reports none, shows its plot and has left relative mode.
    void relativePressureLocksTheLinearAxis()
    {
        MainWindow w;
        ui_graph_window* other = w.fileNew();
        ui_graph_window* gw = w.fileNew();
        QAction* logAxis = act(w, "logAxisYAct");
        PlotPressure* plot = gw->getPressurePlot();
        QVERIFY(logAxis->isEnabled() && logAxis->isChecked() && plot->isLogarithmicAxisY());

        Q_EMIT gw->numOfActiveRelPressureSensorsChanged(1);  // not in relative mode: nothing
        QVERIFY(logAxis->isEnabled() && logAxis->isChecked());

        plot->setRelativePressureMode(true);
        Q_EMIT gw->numOfActiveRelPressureSensorsChanged(1);
        QVERIFY(!logAxis->isEnabled());
        QVERIFY(!logAxis->isChecked());
        QVERIFY(!plot->isLogarithmicAxisY());
        QVERIFY(other->getPressurePlot()->isLogarithmicAxisY());

        Q_EMIT gw->numOfActiveRelPressureSensorsChanged(0);  // still in relative mode
        QVERIFY(!logAxis->isEnabled());
        plot->setRelativePressureMode(false);
        Q_EMIT gw->numOfActiveRelPressureSensorsChanged(-1);
        QVERIFY(!logAxis->isEnabled());
        // The slot looks at the active window, whichever window sends.
        Q_EMIT other->numOfActiveRelPressureSensorsChanged(0);
        QVERIFY(logAxis->isEnabled());
        QVERIFY(!logAxis->isChecked());  // enabled, but the axis stays linear
        QVERIFY(!plot->isLogarithmicAxisY());
    }

    // A file's pump-down from 1000 mbar to 0.01 mbar, one reading a second.
    static lmwPlot* pumpDown()
    {
        auto* p = new lmwPlot;
        p->intervalMs = 1000;
        auto* c = new lmwCurve;
        c->name = QStringLiteral("chamber");
        c->hasTimestamps = true;
        for (int i = 0; i <= 50; ++i) {
            c->values << 1000.0 * std::pow(10.0, -i / 10.0);
            c->timestamps << double(i);
            c->flags << 0;
        }
        p->curves.append(c);
        return p;
    }
    // Double-clicks the pressure axis; `use` works the axis range dialog that opens, modal.
    static void axisDialog(PlotPressure* plot, std::function<void(QDialog*)> use)
    {
        bool used = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            use(dialog);
            used = true;
        });
        QTest::mouseDClick(plot->axisWidget(QwtPlot::yLeft), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(used);
    }
    static void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QVERIFY(box && box->button(which));
        box->button(which)->click();
    }
    static QString range(PlotPressure* plot)
    {
        return QStringLiteral("%1 .. %2").arg(plot->getAxisYMin()).arg(plot->getAxisYMax());
    }

    // The linear axis range dialog leaves a range from 0 on the axis, which the logarithmic axis
    // cannot show: back on it, the plot shows the readings. A range the user set on the
    // logarithmic axis comes back from the linear one as it was.
    void axisRangeThroughBothModes_data()
    {
        QTest::addColumn<bool>("userLogRange");  // set 1e-5 .. 100 on the log axis first
        QTest::addColumn<int>("linear");  // the button pressed in the linear axis dialog, 0 for none
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const int ok = QDialogButtonBox::Ok, cancel = QDialogButtonBox::Cancel;
        // The readings' range: half the lowest up to 1.5 times the highest.
        const double fitLow = 5e-3, fitHigh = 1500.0;
        QTest::newRow("linear Ok unchanged") << false << ok << fitLow << fitHigh;
        QTest::newRow("linear Cancel") << false << cancel << fitLow << fitHigh;
        QTest::newRow("user's log range, linear untouched") << true << 0 << 1e-5 << 100.0;
        QTest::newRow("user's log range, linear Cancel") << true << cancel << 1e-5 << 100.0;
        QTest::newRow("user's log range, linear Ok: 0 .. 100") << true << ok << fitLow << fitHigh;
    }
    void axisRangeThroughBothModes()
    {
        QFETCH(bool, userLogRange);
        QFETCH(int, linear);
        QFETCH(double, low);
        QFETCH(double, high);
        fx->services.axisDialog = &plotdialogs::runAxisDialog;
        MainWindow w;
        w.show();
        ui_graph_window* gw = w.openLmw(pumpDown(), QStringLiteral("pump-down"));
        QVERIFY(gw);
        PlotPressure* plot = gw->getPressurePlot();
        QAction* logAxis = act(w, "logAxisYAct");
        QVERIFY(logAxis->isEnabled() && plot->isLogarithmicAxisY());
        if (userLogRange) {
            axisDialog(plot, [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Logarithmic Axis Range"));
                d->findChild<QDoubleSpinBox*>("doubleSpinBoxMin")->setValue(1e-5);
                d->findChild<QDoubleSpinBox*>("doubleSpinBoxMax")->setValue(100.0);
                press(d, QDialogButtonBox::Ok);
            });
            QCOMPARE(plot->getAxisYMin(), 1e-5);
            QCOMPARE(plot->getAxisYMax(), 100.0);
        }

        logAxis->trigger();
        QVERIFY(!plot->isLogarithmicAxisY());
        if (linear) {
            axisDialog(plot, [linear](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Linear Axis Range"));
                press(d, QDialogButtonBox::StandardButton(linear));
            });
        }
        logAxis->trigger();
        QVERIFY(plot->isLogarithmicAxisY());
        const double lower = plot->getAxisYMin(), upper = plot->getAxisYMax();
        QVERIFY2(qAbs(lower - low) <= 1e-9 * low && qAbs(upper - high) <= 1e-9 * high, qPrintable(range(plot)));
    }

    // The axis range dialog belongs to its plot alone: the plot's window closed while the dialog
    // is open (no user can do it, the dialog blocks the windows, but the program's own end can)
    // takes the dialog with it, once, and the plot's code below the dialog touches nothing gone.
    void windowClosedUnderTheAxisDialog_data()
    {
        QTest::addColumn<bool>("wholeProgram");
        QTest::newRow("its tab") << false;
        QTest::newRow("the main window") << true;
    }
    void windowClosedUnderTheAxisDialog()
    {
        QFETCH(bool, wholeProgram);
        fx->services.axisDialog = &plotdialogs::runAxisDialog;
        MainWindow w;
        w.show();
        QPointer<ui_graph_window> gw = w.openLmw(pumpDown(), QStringLiteral("pump-down"));
        QVERIFY(gw);
        QPointer<QDialog> open;
        axisDialog(gw->getPressurePlot(), [&](QDialog* d) {
            open = d;
            QCOMPARE(d->parentWidget(), static_cast<QWidget*>(gw->getPressurePlot()));
            if (wholeProgram)
                w.close();
            else
                subOf(gw)->close();
        });
        QVERIFY(!gw);
        QVERIFY(!open);
    }

    // Starting a measurement while a tool that edits the plot is on switches the window to the
    // tracker and locks the three editing tools until the measurement stops.
    void measuringSwitchesToTheTracker_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("plot marker") << "plotMarkerAct";
        QTest::newRow("curve mover") << "curveMoverAct";
        QTest::newRow("leakage rate calculator") << "leakageRatePickerAct";
    }
    void measuringSwitchesToTheTracker()
    {
        QFETCH(QString, action);
        recordingKeepAwake awake;
        keepAwake::instance()->setBackend(&awake);
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        {
            MainWindow w;
            ui_graph_window* gw = measuringWindow(w, gauge.get());
            QVERIFY(gw);
            QAction* tool = act(w, action);
            QVERIFY(tool->isEnabled());
            tool->trigger();
            QVERIFY(tool->isChecked());
            QVERIFY(toolOn(gw, action));
            QVERIFY(!toolOn(gw, "trackerAct"));
            QVERIFY(!act(w, "trackerAct")->isChecked());

            gw->findChild<QPushButton*>("startButton")->click();
            QTRY_VERIFY(gw->isMeasureing());
            QVERIFY(!tool->isChecked());
            QVERIFY(act(w, "trackerAct")->isChecked());
            QVERIFY(toolOn(gw, "trackerAct"));
            QVERIFY(!toolOn(gw, action));
            const QStringList locked = {"curveMoverAct", "leakageRatePickerAct", "plotMarkerAct"};
            for (const QString& name : locked)
                QVERIFY2(!act(w, name)->isEnabled() && !act(w, name)->isChecked(), qPrintable(name));
            QVERIFY(act(w, "pannerAct")->isEnabled());

            gw->findChild<QPushButton*>("startButton")->click();
            QTRY_VERIFY(!gw->isMeasureing());
            for (const QString& name : locked)
                QVERIFY2(act(w, name)->isEnabled(), qPrintable(name));
            QVERIFY(act(w, "trackerAct")->isChecked());
            gw->document()->setUnsaved(false);
        }
        keepAwake::instance()->setBackend(nullptr);
    }

    // Export, print and preview hand the active window's plot to their dialogs.
    void exportAndPrintTakeTheActivePlot_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::newRow("export") << "exportAct" << "export";
        QTest::newRow("print") << "printAct" << "print";
        QTest::newRow("print preview") << "printPreviewAct" << "preview";
    }
    void exportAndPrintTakeTheActivePlot()
    {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QStringList calls;
        QList<QwtPlot*> plots;
        WindowDialogs dialogs;
        dialogs.exportPlot = [&](Plot* plot, QWidget*) {
            calls << "export";
            plots << plot;
        };
        dialogs.print = [&](QList<QwtPlot*> p, QWidget*, bool preview) {
            calls << (preview ? "preview" : "print");
            plots << p;
        };
        FakeServices wired;
        wired.windowDialogs = &dialogs;
        MainWindow w;
        const QList<ui_graph_window*> windows = threeWindows(w);
        QAction* a = act(w, action);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(calls, QStringList({expected}));
        QVERIFY(!plots.isEmpty());
        QCOMPARE(plots.first(), static_cast<QwtPlot*>(windows.at(1)->getPressurePlot()));
    }

    // Extras and Help open their dialogs over the main window; without a dialog the entry is
    // disabled.
    void extrasAndHelpDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("settings") << "settingsAct" << "program settings";
        QTest::newRow("default plot settings") << "plotSettingsAct" << "default plot settings";
        QTest::newRow("firmware wizard") << "firmwareUpdateAct" << "firmware wizard";
        QTest::newRow("about") << "aboutAct" << "about";
    }
    void extrasAndHelpDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        MainWindow w;
        QVERIFY(!act(w, action)->isEnabled());
        QStringList opened;
        QList<QWidget*> parents;
        auto record = [&](const QString& name) {
            return [&, name](QWidget* parent) {
                opened << name;
                parents << parent;
            };
        };
        MainWindowDialogs d;
        d.programSettings = [&](QWidget* parent, const QString& page) {
            opened << "program settings" + (page.isEmpty() ? QString() : ":" + page);
            parents << parent;
        };
        d.defaultPlotSettings = record("default plot settings");
        d.firmwareWizard = record("firmware wizard");
        d.about = record("about");
        w.setDialogs(d);
        QVERIFY(act(w, action)->isEnabled());
        act(w, action)->trigger();
        QCOMPARE(opened, QStringList({dialog}));
        QCOMPARE(parents, QList<QWidget*>({&w}));
    }

    // The picture behind the windows fits the main window, keeping its proportion: in a window
    // wider than the picture it takes the full height and sits at the left edge, or in the
    // middle when the configuration says so. (The picture's ground is grey 160.)
    void backgroundPicture_data()
    {
        QTest::addColumn<bool>("centred");
        QTest::newRow("left edge") << false;
        QTest::newRow("centred") << true;
    }
    void backgroundPicture()
    {
        QFETCH(bool, centred);
        fx->conf->application.CenterBackgroundImage = centred;
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(760, 300);
        QTRY_COMPARE(w.size(), QSize(760, 300));
        const QImage shot = w.grab().toImage();
        const double s = qMin(w.width() / 800.0, w.height() / 500.0);
        const int left = centred ? qRound((w.width() - 800 * s) / 2) : 0;
        const int right = left + qRound(800 * s) - 1;
        auto* area = w.findChild<QMdiArea*>("mdiArea");
        const int y = area->mapTo(&w, QPoint(0, 10)).y();
        int first = -1, last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == QColor(160, 160, 160)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        QVERIFY2(qAbs(first - left) <= 1 && qAbs(last - right) <= 1,
                 qPrintable(QString("grey %1..%2, expected %3..%4").arg(first).arg(last).arg(left).arg(right)));
    }

    // Help opens the HTML help index; What's This enters its mode; Report a Bug hands the
    // prepared mail to the desktop.
    void helpCommands()
    {
        // A help folder of the test's own, never the one beside the program.
        QTemporaryDir helpDir;
        QVERIFY(helpDir.isValid());
        const QString index = helpDir.filePath("en/html/index.html");
        QVERIFY(QDir().mkpath(QFileInfo(index).absolutePath()));
        QFile page(index);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();

        MainWindow w;
        QStringList helpOpened;
        FakeServices help;
        help.helpFolder = helpDir.path();
        help.helpOpener = [&](const QString& path) { helpOpened << path; };
        act(w, "helpAct")->trigger();
        QCOMPARE(helpOpened, QStringList({index}));

        QVERIFY(!QWhatsThis::inWhatsThisMode());
        act(w, "whatsThisAct")->trigger();
        QVERIFY(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();

        fx->conf->vendor.EMail = QStringLiteral("support@vendor.example");
        fx->conf->application.Name = QStringLiteral("Lumeroc");
        UrlRecorder mail;
        QDesktopServices::setUrlHandler("mailto", &mail, "open");
        act(w, "reportBugAct")->trigger();
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(mail.urls.size(), 1);
        const QUrl url = mail.urls.first();
        QCOMPARE(url.path(), QString("support@vendor.example"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), QString("Lumeroc Bug Report"));
        QVERIFY(q.queryItemValue("body", QUrl::FullyDecoded)
                    .contains("Lumeroc: v" + QCoreApplication::applicationVersion() + "\nOS: "));
    }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "test_mainwindow_commands.moc"
