/*
 * Tests the plot settings dialog, ui_plot_settings, together with its title and footer, legend and
 * grid pages, first as single widgets and then inside the dialog. In current-plot mode the dialog
 * edits a Plot given through setPointerPressurePlot and reports applied changes with
 * currentPlotSettingsChanged. In default mode it reads and writes PlotSettings through the
 * environment's manager, and the tests inspect the environment's store. DialogRig and the helpers
 * in the anonymous namespace find pages and fields by object name, and the environment's chooser
 * supplies the answer to each colour or font button click.
 */
#include "dialogtestsupport.h"
#include "gridpage.h"
#include "legendpage.h"
#include "plot.h"
#include "plotdialogs.h"
#include "plotsettingsdialog.h"
#include "titlefooterpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>
#include <memory>

class PlotSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before each test function and cleanup after it, so each test gets its own
    // manager, store, chooser and help counter.
    void init();
    void cleanup();
    // pages
    void titleAtMostThreeLines();
    void titleTextWhileSwitchedOff();
    void titlePreviewKeepsTypedText_data();
    void titlePreviewKeepsTypedText();
    void legendAlignment();
    void legendBorderSwitch();
    void gridPen_data();
    void gridPen();
    // dialog, current-plot mode
    void currentPlotButtons_data();
    void currentPlotButtons();
    void openingShowsDefaultTitleText();
    void hiddenLegendBorderStaysHidden();
    void restoreDefaultsResetsOnlyCurrentTab();
    // dialog, default mode
    void defaultModeStoresPerLanguageAndTransparentBorder();
    void defaultModeRestoreThenCancelKeepsStored();
    void defaultModeSwitchedOffTextsWaitForTheirItem();
    void restoreDefaultsResetsTheTabsGroups_data();
    void restoreDefaultsResetsTheTabsGroups();
    void keys();
    void windowEntryKeepsOneDialog();

private:
    std::unique_ptr<TestEnvironment> env;
};

void PlotSettingsTest::init()
{
    env.reset(new TestEnvironment);
}

void PlotSettingsTest::cleanup()
{
    env.reset();
}

namespace {
// The title and footer pages both name their editor "textEdit", so this one lookup serves either
// page.
QTextEdit* textEditOf(QWidget* page)
{
    return page->findChild<QTextEdit*>(QStringLiteral("textEdit"));
}

// Types text at the end of the field, as a user would.
void typeAtEnd(QTextEdit* edit, const QString& text)
{
    // keyClicks inserts at the cursor, which after setText need not be at the end of the text.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, text);
}

// The dialog is put in current-plot mode before it is given a plot, the same order the other tests
// use. The dialog is declared after the plot, so it is destroyed first. Tests may point the dialog
// at a different Plot afterwards.
struct DialogRig
{
    DialogRig()
    {
        plot.resize(500, 300);
        dialog.setCurrentPlotMode(true);
        dialog.setPointerPressurePlot(&plot);
    }
    // The title and footer pages share one type, so their object names are the only way to tell
    // them apart.
    ui_plot_titlefooter* title() { return dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Title")); }
    ui_plot_titlefooter* footer() { return dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Footer")); }
    // The legend page is found by type alone, so this takes the first ui_plot_legenditem found.
    ui_plot_legenditem* legend() { return dialog.findChild<ui_plot_legenditem*>(); }
    QTabWidget* tabs() { return dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    // The group box is switched on first, because text held by a switched-off page does not come
    // back from text().
    void setTitle(const QString& text)
    {
        title()->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
        textEditOf(title())->setPlainText(text);
    }
    Plot plot;
    ui_plot_settings dialog;
};
} // namespace

// A Return that would start a fourth line is swallowed, so the text is unchanged after it.
void PlotSettingsTest::titleAtMostThreeLines()
{
    ui_plot_titlefooter page;
    QTextEdit* edit = textEditOf(&page);
    typeAtEnd(edit, QStringLiteral("one"));
    QTest::keyClick(edit, Qt::Key_Return);
    typeAtEnd(edit, QStringLiteral("two"));
    QTest::keyClick(edit, Qt::Key_Return);
    typeAtEnd(edit, QStringLiteral("three"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

// An empty setText keeps the remembered "Pump-down". While the group is off, text() is empty but
// the text is kept, and switching the group back on returns it.
void PlotSettingsTest::titleTextWhileSwitchedOff()
{
    ui_plot_titlefooter page;
    page.setItemEnabled(true);
    page.setText(QStringLiteral("Pump-down"));
    page.setText(QString());
    QCOMPARE(page.rememberedText(), QStringLiteral("Pump-down"));
    QCOMPARE(textEditOf(&page)->toPlainText(), QStringLiteral("Pump-down"));
    page.findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(false);
    QVERIFY(!page.isItemEnabled());
    QCOMPARE(page.text(), QString());
    page.findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
    QCOMPARE(page.text(), QStringLiteral("Pump-down"));
}

void PlotSettingsTest::titlePreviewKeepsTypedText_data()
{
    QTest::addColumn<bool>("font");
    QTest::addColumn<bool>("accept");
    QTest::newRow("colour chosen") << false << true;
    QTest::newRow("font chosen") << true << true;
    QTest::newRow("colour cancelled") << false << false;
    QTest::newRow("font cancelled") << true << false;
}

// The typed " 2" must survive any colour or font choice, accepted or cancelled. Only an accepted
// choice of the matching kind changes the value; otherwise colour stays blue and size stays 14,
// the point size the page reports when no font was chosen.
void PlotSettingsTest::titlePreviewKeepsTypedText()
{
    QFETCH(bool, font);
    QFETCH(bool, accept);
    ui_plot_titlefooter page;
    page.setItemEnabled(true);
    page.setText(QStringLiteral("Chamber"));
    page.setTextColor(Qt::blue);
    typeAtEnd(textEditOf(&page), QStringLiteral(" 2"));
    // accept decides whether the chooser returns a choice; nextColor and nextFont are what it
    // returns.
    env->chooser.accept = accept;
    env->chooser.nextColor = Qt::red;
    env->chooser.nextFont = QFont(QStringLiteral("Serif"), 20);
    QTest::mouseClick(page.findChild<QPushButton*>(font ? "pushButtonSelectFont" : "pushButtonSelectColor"),
                      Qt::LeftButton);
    QCOMPARE(page.text(), QStringLiteral("Chamber 2"));
    QCOMPARE(page.textColor(), QColor(accept && !font ? Qt::red : Qt::blue));
    QCOMPARE(page.textFont().pointSize(), accept && font ? 20 : 14);
}

// 66 is what the page reports when no entry is selected. Setting 34 twice exercises the path where
// the combo index does not change. Setting 0 leaves index -1 and 66 again, and combo index 0 gives
// 33.
void PlotSettingsTest::legendAlignment()
{
    ui_plot_legenditem page;
    QCOMPARE(page.alignment(), 66);  // nothing chosen yet
    page.setAlignment(34);
    QCOMPARE(page.alignment(), 34);
    page.setAlignment(34);  // no index change
    QCOMPARE(page.alignment(), 34);
    page.setAlignment(0);
    QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("comboBoxAlignment"))->currentIndex(), -1);
    QCOMPARE(page.alignment(), 66);
    page.findChild<QComboBox*>(QStringLiteral("comboBoxAlignment"))->setCurrentIndex(0);
    QCOMPARE(page.alignment(), 33);
}

// A transparent colour is not taken as a new border colour. Unchecking visibility disables the
// colour button and reports transparent, and a colour set while off is ignored. Checking it again
// brings back red, and a cancelled chooser keeps red.
void PlotSettingsTest::legendBorderSwitch()
{
    ui_plot_legenditem page;
    auto* visible = page.findChild<QCheckBox*>(QStringLiteral("checkBoxBorderVisible"));
    auto* button = page.findChild<QPushButton*>(QStringLiteral("pushButtonBorderColor"));
    page.setBorderColor(Qt::red);
    page.setBorderColor(Qt::transparent);  // no colour: kept
    QCOMPARE(page.borderColor(), QColor(Qt::red));
    visible->setChecked(false);
    QVERIFY(!button->isEnabled());
    QCOMPARE(page.borderColor(), QColor(Qt::transparent));
    page.setBorderColor(Qt::green);  // ignored while off
    visible->setChecked(true);
    QVERIFY(button->isEnabled());
    QCOMPARE(page.borderColor(), QColor(Qt::red));
    env->chooser.accept = false;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(page.borderColor(), QColor(Qt::red));
    QCOMPARE(env->chooser.colorTitles.value(0), QStringLiteral("Select border color"));
}

// Width 7 is clamped to 5 both in the spin box and in pen(). Qt::NoPen has no combo entry, so the
// combo shows empty text while pen() still reports NoPen.
void PlotSettingsTest::gridPen_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<int>("shownWidth");
    QTest::addColumn<QString>("shownStyle");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::newRow("dashed 3") << QPen(QBrush(Qt::red), 3, Qt::DashLine) << 3 << "Dash Line" << 3 << int(Qt::DashLine);
    QTest::newRow("width clamped") << QPen(QBrush(Qt::red), 7, Qt::DotLine) << 5 << "Dot Line" << 5 << int(Qt::DotLine);
    QTest::newRow("style without entry") << QPen(QBrush(Qt::red), 2, Qt::NoPen) << 2 << "" << 2 << int(Qt::NoPen);
}

// A cancelled colour chooser must leave the pen colour as it was.
void PlotSettingsTest::gridPen()
{
    ui_plot_grid page;
    QFETCH(QPen, pen);
    page.setPen(pen);
    QTEST(page.findChild<QSpinBox*>(QStringLiteral("spinBoxPenWidth"))->value(), "shownWidth");
    QTEST(page.findChild<QComboBox*>(QStringLiteral("comboBoxPenStyle"))->currentText(), "shownStyle");
    QTEST(int(page.pen().widthF()), "width");
    QTEST(int(page.pen().style()), "style");
    QCOMPARE(page.pen().color(), QColor(Qt::red));
    env->chooser.accept = false;
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("pushButtonSelectColor")), Qt::LeftButton);
    QCOMPARE(page.pen().color(), QColor(Qt::red));
}

void PlotSettingsTest::currentPlotButtons_data()
{
    // Steps: "t:<text>" types a title, "a:<n>" picks a legend alignment, "off" switches the
    // title off, "r" Restore Defaults (title tab), and the buttons "apply", "ok", "cancel".
    QTest::addColumn<QStringList>("steps");
    // Counts are cumulative. Cancel after Apply emits again and puts "Start" back, and a second
    // Apply with nothing changed emits nothing. A legend change alone is applied on OK without a
    // signal. Restore Defaults emits at once and leaves the plot title empty.
    QTest::addColumn<QList<int>>("marksAfterEach");
    QTest::addColumn<QString>("plotTitle");
    QTest::addColumn<int>("alignment");
    QTest::newRow("apply then cancel") << QStringList{"t:Pump-down", "apply", "cancel"} << QList<int>{0, 1, 2}
                                       << "Start" << 66;
    QTest::newRow("apply twice marks once per change")
        << QStringList{"t:A", "apply", "apply", "ok"} << QList<int>{0, 1, 1, 1} << "A" << 66;
    QTest::newRow("legend only") << QStringList{"a:33", "ok"} << QList<int>{0, 0} << "Start" << 33;
    QTest::newRow("title off") << QStringList{"off", "ok"} << QList<int>{0, 1} << "" << 66;
    QTest::newRow("restore defaults") << QStringList{"r"} << QList<int>{1} << "" << 66;
    QTest::newRow("restore defaults then cancel") << QStringList{"r", "cancel"} << QList<int>{1, 2} << "Start" << 66;
}

void PlotSettingsTest::currentPlotButtons()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, marksAfterEach);
    Plot plot;
    // The title starts enabled with "Start" so the rows can tell a kept, cleared or restored title
    // apart.
    PlotSettings start = plot.getPlotSettings();
    start.title.enabled = true;
    start.title.text = QStringLiteral("Start");
    plot.setPlotSettings(start);

    DialogRig rig;
    // The dialog is pointed at this local plot, not the rig's own, so the rows can read it
    // afterwards.
    rig.dialog.setPointerPressurePlot(&plot);
    QSignalSpy marks(&rig.dialog, &ui_plot_settings::currentPlotSettingsChanged);
    for (int i = 0; i < steps.size(); ++i) {
        const QString& s = steps[i];
        if (s.startsWith(QLatin1String("t:")))
            rig.setTitle(s.mid(2));
        else if (s.startsWith(QLatin1String("a:")))
            rig.legend()->setAlignment(s.mid(2).toInt());
        else if (s == QLatin1String("off"))
            rig.title()->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(false);
        else if (s == QLatin1String("r"))
            clickButton(&rig.dialog, QDialogButtonBox::RestoreDefaults);
        else if (s == QLatin1String("apply"))
            clickButton(&rig.dialog, QDialogButtonBox::Apply);
        else if (s == QLatin1String("ok"))
            clickButton(&rig.dialog, QDialogButtonBox::Ok);
        else if (s == QLatin1String("cancel"))
            clickButton(&rig.dialog, QDialogButtonBox::Cancel);
        // Checking after every step catches a signal that fires at the wrong step even when the
        // total is right.
        QCOMPARE(marks.count(), marksAfterEach[i]);
    }
    QTEST(plot.title().text(), "plotTitle");
    QTEST(plot.getLegendAlignment(), "alignment");
}

// With the title off and its text empty, both the editor and the dialog's initial settings are
// expected to hold the built-in default text, not the empty one.
void PlotSettingsTest::openingShowsDefaultTitleText()
{
    Plot plot;
    PlotSettings s = plot.getPlotSettings();
    s.title.enabled = false;
    s.title.text.clear();
    plot.setPlotSettings(s);
    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(true);
    dialog.setPointerPressurePlot(&plot);
    auto* title = dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Title"));
    QCOMPARE(textEditOf(title)->toPlainText(), PlotSettings().title.text);
    QCOMPARE(dialog.getInitialSettings().title.text, PlotSettings().title.text);
}

// A transparent border opens with its checkbox unchecked while a coloured background is checked,
// and OK keeps the border at alpha 0.
void PlotSettingsTest::hiddenLegendBorderStaysHidden()
{
    Plot plot;
    PlotSettings s = plot.getPlotSettings();
    s.legend.borderColor = Qt::transparent;
    s.legend.backgroundColor = Qt::yellow;
    plot.setPlotSettings(s);
    DialogRig rig;
    rig.dialog.setPointerPressurePlot(&plot);
    QVERIFY(!rig.legend()->findChild<QCheckBox*>(QStringLiteral("checkBoxBorderVisible"))->isChecked());
    QVERIFY(rig.legend()->findChild<QCheckBox*>(QStringLiteral("checkBoxBackgroundVisible"))->isChecked());
    clickButton(&rig.dialog, QDialogButtonBox::Ok);
    QCOMPARE(plot.getLegendBorderColor().alpha(), 0);
    QCOMPARE(plot.getLegendBackgroundColor(), QColor(Qt::yellow));
    // Switching it on again brings the page's remembered colour, not an invisible one.
    rig.dialog.setPointerPressurePlot(&plot);
    // After the dialog is pointed at the same plot again, turning the border on and pressing OK
    // gives the built-in default border colour.
    rig.legend()->findChild<QCheckBox*>(QStringLiteral("checkBoxBorderVisible"))->setChecked(true);
    clickButton(&rig.dialog, QDialogButtonBox::Ok);
    QCOMPARE(plot.getLegendBorderColor(), PlotSettings().legend.borderColor);
}

// Restore Defaults on tab 2 resets the plot's grid pen at once. The applied title stays on the
// plot, and the editor drops the unconfirmed "Not confirmed" for "Applied".
void PlotSettingsTest::restoreDefaultsResetsOnlyCurrentTab()
{
    Plot plot;
    PlotSettings s = plot.getPlotSettings();
    s.title.enabled = true;
    s.title.text = QStringLiteral("Applied");
    s.grid.xMajor.pen = QPen(QBrush(Qt::red), 3, Qt::DashLine);
    plot.setPlotSettings(s);
    DialogRig rig;
    rig.dialog.setPointerPressurePlot(&plot);
    rig.setTitle(QStringLiteral("Not confirmed"));
    rig.tabs()->setCurrentIndex(2);
    clickButton(&rig.dialog, QDialogButtonBox::RestoreDefaults);
    QCOMPARE(plot.getGridXMajorPen(), PlotSettings().grid.xMajor.pen);
    QCOMPARE(plot.title().text(), QStringLiteral("Applied"));
    QCOMPARE(textEditOf(rig.title())->toPlainText(), QStringLiteral("Applied"));
}

// In default mode there is no Apply button, and a stored transparent border opens unchecked. OK
// saves the title text under a key ending in the current language, with no key without it. Reading
// the settings back keeps the border off at alpha 0, and a Plot made afterwards takes the new
// title.
void PlotSettingsTest::defaultModeStoresPerLanguageAndTransparentBorder()
{
    PlotSettings stored;
    stored.legend.borderEnabled = false;
    stored.legend.borderColor = Qt::transparent;
    PlotSettings::save(env->manager, stored);

    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(false);
    QVERIFY(!dialogButton(&dialog, QDialogButtonBox::Apply));
    auto* legend = dialog.findChild<ui_plot_legenditem*>();
    QVERIFY(!legend->findChild<QCheckBox*>(QStringLiteral("checkBoxBorderVisible"))->isChecked());
    auto* title = dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Title"));
    title->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
    textEditOf(title)->setPlainText(QStringLiteral("Leak test"));
    clickButton(&dialog, QDialogButtonBox::Ok);

    const QString lang = env->manager.getLanguage();
    QCOMPARE(env->store.value(QStringLiteral("/PlotSettings/Pressure/Title/text") + lang).toString(),
             QStringLiteral("Leak test"));
    QVERIFY(!env->store.contains(QStringLiteral("/PlotSettings/Pressure/Title/text")));
    const PlotSettings reread = PlotSettings::load(env->manager);
    QVERIFY(!reread.legend.borderEnabled);
    QCOMPARE(reread.legend.borderColor.alpha(), 0);
    QVERIFY(reread.title.enabled);
    // A plot made afterwards takes the new default.
    Plot later;
    QCOMPARE(later.title().text(), QStringLiteral("Leak test"));
}

// Switching the title and footer off in the default and saving keeps their own texts for the
// next time they are switched on.
void PlotSettingsTest::defaultModeSwitchedOffTextsWaitForTheirItem()
{
    // A null text means leave the editor untouched. isNull is used rather than isEmpty so an empty
    // string would still be typed in.
    const auto runDialog = [](bool on, const QString& title, const QString& footer) {
        ui_plot_settings dialog;
        dialog.setCurrentPlotMode(false);
        for (const char* name : {"Title", "Footer"}) {
            auto* page = dialog.findChild<ui_plot_titlefooter*>(QLatin1String(name));
            page->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(on);
            const QString text = qstrcmp(name, "Title") == 0 ? title : footer;
            if (!text.isNull())
                textEditOf(page)->setPlainText(text);
        }
        clickButton(&dialog, QDialogButtonBox::Ok);
    };
    runDialog(true, QStringLiteral("Leak test"), QStringLiteral("Chamber 2"));
    // The second run only switches both items off, and the load checks that this was stored.
    runDialog(false, QString(), QString());
    QVERIFY(!PlotSettings::load(env->manager).title.enabled);

    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(false);
    auto* title = dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Title"));
    auto* footer = dialog.findChild<ui_plot_titlefooter*>(QStringLiteral("Footer"));
    // Switching both back on must show the texts saved by the first run.
    title->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
    footer->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
    QCOMPARE(textEditOf(title)->toPlainText(), QStringLiteral("Leak test"));
    QCOMPARE(textEditOf(footer)->toPlainText(), QStringLiteral("Chamber 2"));
    clickButton(&dialog, QDialogButtonBox::Ok);
    Plot later;
    QCOMPARE(later.title().text(), QStringLiteral("Leak test"));
    QCOMPARE(later.footer().text(), QStringLiteral("Chamber 2"));

    // Only the built-in text clears what is stored.
    runDialog(true, PlotSettings::defaultTitleText(), QString());
    // Saving the built-in title text replaces the stored title, while the untouched footer keeps
    // "Chamber 2".
    QCOMPARE(PlotSettings::load(env->manager).title.text, PlotSettings::defaultTitleText());
    QCOMPARE(PlotSettings::load(env->manager).footer.text, QStringLiteral("Chamber 2"));
}

// The stored yMinor.enabled is false, yet after Restore Defaults on the grid tab and then Cancel
// it loads as enabled. The reset reached the store, and Cancel does not undo it.
void PlotSettingsTest::defaultModeRestoreThenCancelKeepsStored()
{
    PlotSettings stored;
    stored.grid.yMinor.enabled = false;
    PlotSettings::save(env->manager, stored);
    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(false);
    dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(2);
    clickButton(&dialog, QDialogButtonBox::RestoreDefaults);
    clickButton(&dialog, QDialogButtonBox::Cancel);
    QVERIFY(PlotSettings::load(env->manager).grid.yMinor.enabled);
}

void PlotSettingsTest::restoreDefaultsResetsTheTabsGroups_data()
{
    // Tab index paired with the setting groups its Restore Defaults is expected to reset.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("reset");
    QTest::newRow("title and footer") << 0 << QStringList{"title", "footer"};
    QTest::newRow("legend") << 1 << QStringList{"legend"};
    QTest::newRow("grid") << 2 << QStringList{"grid"};
}

// Restore Defaults gives every field of the current tab its built-in value and leaves the others.
void PlotSettingsTest::restoreDefaultsResetsTheTabsGroups()
{
    QFETCH(int, tab);
    QFETCH(QStringList, reset);
    PlotSettings stored;
    stored.title = {true, QStringLiteral("Chamber"), QFont(QStringLiteral("DejaVu Sans"), 9), Qt::blue};
    stored.footer = {true, QStringLiteral("Run 4"), QFont(QStringLiteral("DejaVu Sans"), 7), Qt::red};
    stored.legend.columns = 3;
    stored.legend.textColor = Qt::green;
    stored.grid.xMinor.enabled = true;
    stored.grid.yMajor.pen.setWidthF(3);
    PlotSettings::save(env->manager, stored);

    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(false);
    dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    clickButton(&dialog, QDialogButtonBox::RestoreDefaults);

    const PlotSettings now = PlotSettings::load(env->manager);
    const PlotSettings builtIn;
    // Each group is checked against both the built-in and the stored values. Both checks can pass
    // only because the stored values differ from the built-in ones in every group.
    QCOMPARE(now.title == builtIn.title, reset.contains("title"));
    QCOMPARE(now.title == stored.title, !reset.contains("title"));
    QCOMPARE(now.footer == builtIn.footer, reset.contains("footer"));
    QCOMPARE(now.footer == stored.footer, !reset.contains("footer"));
    QCOMPARE(now.legend == builtIn.legend, reset.contains("legend"));
    QCOMPARE(now.legend == stored.legend, !reset.contains("legend"));
    QCOMPARE(now.grid == builtIn.grid, reset.contains("grid"));
    QCOMPARE(now.grid == stored.grid, !reset.contains("grid"));
}

// Escape must not close the dialog, and F1 must open help once.
void PlotSettingsTest::keys()
{
    ui_plot_settings dialog;
    dialog.setCurrentPlotMode(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(env->helpOpened, 1);
}

void PlotSettingsTest::windowEntryKeepsOneDialog()
{
    QWidget window;
    Plot plot;
    // The callback runs on the modal dialog that runCurrentPlotSettings opens. It leaves the
    // dialog on tab 1 before pressing OK.
    whenModal([](QDialog* d) {
        auto* title = d->findChild<ui_plot_titlefooter*>(QStringLiteral("Title"));
        title->findChild<QGroupBox*>(QStringLiteral("groupBox"))->setChecked(true);
        textEditOf(title)->setPlainText(QStringLiteral("Bake-out"));
        d->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        clickButton(d, QDialogButtonBox::Ok);
    });
    // The call returns true after OK and false after Cancel.
    QVERIFY(plotdialogs::runCurrentPlotSettings(&plot, &window));
    QCOMPARE(plot.title().text(), QStringLiteral("Bake-out"));
    // -1 stays in place if the second callback never runs.
    int tabAtOpening = -1;
    whenModal([&tabAtOpening](QDialog* d) {
        tabAtOpening = d->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentIndex();
        clickButton(d, QDialogButtonBox::Cancel);
    });
    QVERIFY(!plotdialogs::runCurrentPlotSettings(&plot, &window));
    QCOMPARE(tabAtOpening, 1);  // the same dialog, still on the tab the user left it
    // A single ui_plot_settings child of the window shows that the second call reused the first
    // dialog instead of making another.
    QCOMPARE(window.findChildren<ui_plot_settings*>().size(), 1);
}

QTEST_MAIN(PlotSettingsTest)
#include "test_plotsettings.moc"
