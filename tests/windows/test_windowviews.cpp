// The table view, the notifier, the delayed-measurement dialog and the interval dialog.

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QPixmapCache>
#include <QtTest>
#include <memory>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "fileprompt.h"
#include "recordingprompts.h"
#include "scrollbarlook.h"
#include "fakeservices.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "measurementtimer.h"
#include "qnotifier.h"
#include "settingsmanager.h"
#include "tableview.h"
#include "throwawayhome.h"
#include "timebasesettings.h"
#include "ui_ui_measurement_timer.h"
#include "ui_ui_timebase_settings.h"
#include "widgetbehaviour.h"
#include "../devices/fakedevice.h"

namespace {
// Clears the three parallel lists and refills them with n samples, so a second call grows or
// shrinks a curve in place. Sample i gets value 1e-3*(i+1) and time i*0.5: for n=3 the values are
// 0.001, 0.002 and 0.003 at times 0, 0.5 and 1.0, all with the same flags.
void fill(measureData& md, int n, int flags = 0)
{
    md.values.clear();
    md.times.clear();
    md.flags.clear();
    for (int i = 0; i < n; ++i) {
        md.values << 1.0e-3 * (i + 1);
        md.times << i * 0.5;
        md.flags << flags;
    }
}

// A table view sized to show exactly `rows` data rows.
struct sizedTable
{
    // The view's parent. It is shown because a view that was never shown builds no rows, as
    // hiddenViewDoesNoWork expects.
    QWidget host;
    ui_tableview* view;
    explicit sizedTable(int rows)
    {
        view = new ui_tableview(&host);
        const int h = view->table()->verticalHeader()->defaultSectionSize();
        // One section height more than the rows asked for leaves room for the header line, so
        // sizedTable(20) gives getVisibleRows() == 20.
        view->resize(400, (rows + 1) * h);
        host.show();
        view->show();
    }
};

// A sized table showing one curve of the given number of samples.
struct tableWithCurve : sizedTable
{
    measureData md;
    tableEntry e;
    tableWithCurve(int rows, int samples) : sizedTable(rows)
    {
        fill(md, samples);
        // The entry only points at md, so md must stay alive and be refilled in place for
        // update_data to see new samples.
        e.mData = &md;
        view->addCurve(&e);
    }
};
}  // namespace

class WindowViewsTest : public QObject
{
    Q_OBJECT
    configFixture conf;

private Q_SLOTS:
    void initTestCase()
    {
        // The C locale makes default-locale number texts use a decimal point, which the expected
        // strings below rely on.
        QLocale::setDefault(QLocale::c());
        widgetBehaviour::installProgramWide();  // as the program does before its first window
    }

    // ---- table view ----

    void scrollBarRange_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("maximum");
        // With 20 visible rows, 25 samples give a maximum of 5, one per hidden sample. 20 samples
        // fill the window exactly: the bar is enabled with maximum 0. 19 samples leave the bar
        // disabled.
        QTest::newRow("25 samples") << 25 << true << 5;
        QTest::newRow("19 samples") << 19 << false << 0;
        QTest::newRow("20 samples") << 20 << true << 0;
    }
    void scrollBarRange()
    {
        QFETCH(int, samples);
        QFETCH(bool, enabled);
        QFETCH(int, maximum);
        tableWithCurve t(20, samples);
        QCOMPARE(t.view->getVisibleRows(), 20);
        QCOMPARE(t.view->getScrollBar()->isEnabled(), enabled);
        QCOMPARE(t.view->getScrollBar()->maximum(), maximum);
        QCOMPARE(t.view->isScrollEnabled(), enabled);
    }

    void followsTheEnd_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        // 25 samples against 20 rows give maximum 5, and growing to 26 makes it 6. Positions 5, 3
        // and 0 are expected to jump to the new end, while position 2 stays where it is.
        QTest::newRow("at the end") << 5 << 6;
        QTest::newRow("three from the end") << 3 << 6;
        QTest::newRow("at the top") << 0 << 6;
        QTest::newRow("in the middle") << 2 << 2;
    }
    void followsTheEnd()
    {
        QFETCH(int, position);
        QFETCH(int, expected);
        tableWithCurve t(20, 25);
        measureData& md = t.md;
        t.view->getScrollBar()->setValue(position);
        // Refilling in place adds a 26th sample; update_data then has to raise the maximum and
        // decide whether to follow the end.
        fill(md, 26);
        t.view->update_data();
        QCOMPARE(t.view->getScrollBar()->value(), expected);
    }

    // The bar beside the rows shows where they stand: its thumb is darker than its track, at the
    // top with the first samples shown and at the bottom with the last.
    void scrollBarThumbStandsOut()
    {
        tableWithCurve t(20, 25);
        measureData& md = t.md;
        QScrollBar* bar = t.view->getScrollBar();
        // Positions run from 0 to 5, so the top cell should show times[0] = 0 at the top and
        // times[5] = 2.5 at the bottom.
        QCOMPARE(bar->maximum(), 5);
        for (const int position : {bar->minimum(), bar->maximum()}) {
            bar->setValue(position);
            // Column 0 of the first row holds the time of the first shown sample, so the row
            // window starts at the bar value.
            QCOMPARE(t.view->table()->item(0, 0)->text(), ui_tableview::timeText(md.times[position], QLocale()));
            // thumbFault returns an empty string when the look is right, and otherwise a
            // description that QVERIFY2 prints.
            const QString fault = scrollBarLook::thumbFault(bar);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void shorterCurvesLeaveEmptyCells()
    {
        sizedTable t(20);
        measureData a, b;
        // Curve a has 10 samples and b has 30. The 20-row window, labelled 1 to 20, runs past the
        // end of a but not of b.
        fill(a, 10);
        fill(b, 30);
        tableEntry ea, eb;
        ea.mData = &a;
        eb.mData = &b;
        t.view->addCurve(&ea);
        t.view->addCurve(&eb);
        t.view->getScrollBar()->setValue(0);
        QCOMPARE(t.view->getRowLabels().size(), 20);
        QCOMPARE(t.view->getRowLabels().first(), QStringLiteral("1"));
        QCOMPARE(t.view->getRowLabels().last(), QStringLiteral("20"));
        // Curve a sits in column 1 and b in column 3. Row 9 holds a's tenth and last sample, so
        // row 10 has no item at all rather than an empty one.
        QVERIFY(t.view->table()->item(9, 1));
        QVERIFY(!t.view->table()->item(10, 1));
        QVERIFY(t.view->table()->item(19, 3));
        QCOMPARE(t.view->table()->columnCount(), 4);
        QCOMPARE(t.view->table()->horizontalHeaderItem(0)->text(), QStringLiteral("Timestamp [s]"));
    }

    void cellTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("flags");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // 0.5 scaled by the factor 100 gives 50, written with three decimals in exponent form; the
        // German locale changes only the decimal sign. The flag rows expect a word in place of the
        // number, or empty text for the flags with no word.
        QTest::newRow("Pa") << 0.5 << 0 << 100.0 << "C" << "5.000E+01";
        QTest::newRow("German decimal comma") << 0.5 << 0 << 100.0 << "de_DE" << "5,000E+01";
        QTest::newRow("UR and OR") << 1.0 << 6 << 1.0 << "C" << "Underrange";
        QTest::newRow("OR") << 1.0 << 4 << 1.0 << "C" << "Overrange";
        QTest::newRow("SEDIS") << 1.0 << 16 << 1.0 << "C" << "Sensor disabled";
        QTest::newRow("EndOfData alone") << 1.0 << 8 << 1.0 << "C" << "";
        QTest::newRow("Error1") << 1.0 << 1 << 1.0 << "C" << "";
    }
    void cellTexts()
    {
        QFETCH(double, value);
        QFETCH(int, flags);
        QFETCH(double, factor);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QLocale l(locale);
        // Grouping is turned off so the expected strings do not depend on each locale's group
        // separator.
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        QCOMPARE(ui_tableview::pressureText(value, flags, factor, l), expected);
    }
    void timeTexts()
    {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        // Seconds keep three decimals and are not split into hours: 3725.25 stays 3725.250 rather
        // than a clock time.
        QCOMPARE(ui_tableview::timeText(3725.25, c), QStringLiteral("3725.250"));
        QLocale de(QStringLiteral("de_DE"));
        de.setNumberOptions(QLocale::OmitGroupSeparator);
        QCOMPARE(ui_tableview::timeText(3725.25, de), QStringLiteral("3725,250"));
    }

    void wheel_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        // 120 is one wheel notch, and one notch moves three rows: 4 goes up to 1. The value is
        // clamped to 0..5, so 3 down becomes 5 and 1 up becomes 0. A delta of 30 is less than a
        // notch and moves nothing.
        QTest::newRow("down at the maximum stays") << 5 << -120 << 5;
        QTest::newRow("small delta moves nothing") << 3 << 30 << 3;
        QTest::newRow("one notch up") << 4 << 120 << 1;
        QTest::newRow("up past the top") << 1 << 120 << 0;
        QTest::newRow("one notch down, capped") << 3 << -120 << 5;
    }
    void wheel()
    {
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, expected);
        tableWithCurve t(20, 25);
        t.view->getScrollBar()->setValue(start);
        QWheelEvent ev(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        // eventFilter is called directly and must return true, claiming the wheel event so the
        // table does not scroll itself.
        QVERIFY(t.view->eventFilter(t.view->table(), &ev));
        QCOMPARE(t.view->getScrollBar()->value(), expected);
    }

    void keys_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("expectedRow");
        // Up on the top shown row scrolls the window by one instead of moving the cell, and down
        // on row 19, the last of 20, does the same. At either end of 0..5 the value holds. With no
        // samples only the bar value is checked.
        QTest::newRow("up on the top row at label 1") << 25 << 0 << 0 << int(Qt::Key_Up) << 0 << 0;
        QTest::newRow("up on the top row scrolls") << 25 << 3 << 0 << int(Qt::Key_Up) << 2 << 0;
        QTest::newRow("up inside moves the cell") << 25 << 3 << 5 << int(Qt::Key_Up) << 3 << 4;
        QTest::newRow("down on the bottom row scrolls") << 25 << 2 << 19 << int(Qt::Key_Down) << 3 << 19;
        QTest::newRow("down at the end stays") << 25 << 5 << 19 << int(Qt::Key_Down) << 5 << 19;
        QTest::newRow("no rows: up leaves the bar") << 0 << 0 << 0 << int(Qt::Key_Up) << 0 << -1;
        QTest::newRow("no rows: down leaves the bar") << 0 << 0 << 0 << int(Qt::Key_Down) << 0 << -1;
    }
    void keys()
    {
        QFETCH(int, samples);
        QFETCH(int, start);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, expectedValue);
        QFETCH(int, expectedRow);
        tableWithCurve t(20, samples);
        t.view->getScrollBar()->setValue(start);
        // With no samples there are no rows to select, and an expectedRow of -1 skips the row
        // check.
        if (samples > 0)
            t.view->table()->setCurrentCell(row, 1);
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
        // The key goes to the filter directly, and the filter must consume it even when nothing
        // moves.
        QVERIFY(t.view->eventFilter(t.view->table(), &ev));
        QCOMPARE(t.view->getScrollBar()->value(), expectedValue);
        if (expectedRow >= 0)
            QCOMPARE(t.view->table()->currentRow(), expectedRow);
    }

    void tooLowForARowShowsNone()
    {
        QWidget host;
        auto* view = new ui_tableview(&host);
        host.show();
        // The view is only one section high and the header takes it all, so the view reports no
        // visible rows and builds none.
        view->resize(400, view->table()->verticalHeader()->defaultSectionSize());
        measureData md;
        fill(md, 5);
        tableEntry e;
        e.mData = &md;
        view->addCurve(&e);
        QVERIFY(view->getVisibleRows() <= 0);
        QCOMPARE(view->table()->rowCount(), 0);
    }

    void hiddenViewDoesNoWork()
    {
        // host is never shown, so adding a curve must build neither rows nor labels.
        QWidget host;
        auto* view = new ui_tableview(&host);
        measureData md;
        fill(md, 5);
        tableEntry e;
        e.mData = &md;
        view->addCurve(&e);
        QCOMPARE(view->table()->rowCount(), 0);
        QVERIFY(view->getRowLabels().isEmpty());
    }

    // The column headers keep their curve colours, and repainting them (every refresh while
    // measuring) does not leave a new picture of each section in the process-wide pixmap cache:
    // that filled the cache to its limit within a minute and kept churning it.
    void headerRepaintsReuseTheirPictures()
    {
#if !defined(__GLIBC__)
        QSKIP("reads the allocator's figures");
#else
        sizedTable t(20);
        // Wide enough to lay out the header sections of all 16 curves.
        t.view->resize(1500, t.view->height());
        std::vector<std::unique_ptr<measureData>> data;
        std::vector<std::unique_ptr<tableEntry>> entries;
        for (int i = 0; i < 16; ++i) {
            data.push_back(std::make_unique<measureData>());
            fill(*data.back(), 40);
            entries.push_back(std::make_unique<tableEntry>());
            entries.back()->mData = data.back().get();
            // A distinct hue per curve makes a wrong column-to-curve mapping show up as a colour
            // mismatch.
            entries.back()->color = QColor::fromHsv(i * 22, 255, 200);
            t.view->addCurve(entries.back().get());
        }
        // In shorterCurvesLeaveEmptyCells curves land in columns 1 and 3, so column 5 belongs to
        // the third curve, entries[2].
        QCOMPARE(t.view->table()->horizontalHeaderItem(5)->foreground().color(), entries.at(2)->color);
        // Room for every picture the repaints could leave, so growth shows instead of eviction.
        const int limit = QPixmapCache::cacheLimit();
        // setCacheLimit takes kilobytes, so this is 512 MB, far more than these repaints need.
        // Clearing first means any picture kept during the loop is a new one.
        QPixmapCache::setCacheLimit(512 * 1024);
        QPixmapCache::clear();
        auto repaint = [&t] {
            t.view->update_data();
            t.view->table()->horizontalHeader()->grab();
        };
        // Five repaints before the baseline let one-time allocations settle, so they are not
        // counted as growth.
        for (int i = 0; i < 5; ++i)
            repaint();
        // uordblks is glibc's total of bytes in allocated blocks, so the difference over 100
        // repaints measures what they keep.
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i)
            repaint();
        const qint64 grown = qint64(mallinfo2().uordblks) - qint64(before);
        // The cache is emptied and its old limit restored before the verdict, so later tests start
        // from the usual cache even if this one fails.
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(limit);
        QVERIFY2(grown < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes more after 100 repaints").arg(grown)));
#endif
    }

    // ---- notifier ----

    void notifierHeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("extraLines");
        // The strip is 100 high for up to two line feeds, and each further line feed adds one line
        // spacing. "a\nb\nc\nd\ne\nf" has five line feeds, giving 100 plus 3 spacings.
        QTest::newRow("one line") << "Found" << 0;
        QTest::newRow("three lines") << "a\nb\nc" << 0;
        QTest::newRow("five line feeds") << "a\nb\nc\nd\ne\nf" << 3;
    }
    void notifierHeight()
    {
        QFETCH(QString, text);
        QFETCH(int, extraLines);
        QWidget parent;
        parent.resize(1000, 700);
        QNotifier n(&parent);
        // The parent is never shown, so the height comes from showMessage alone.
        n.showMessage(text, QNotifier::msgInfo, 1000);
        QCOMPARE(n.height(), 100 + extraLines * n.fontMetrics().lineSpacing());
    }

    // Gauge names wrap in the narrow text column: the strip grows until every line of the list
    // is inside it, but stays inside the main window.
    void notifierFitsWrappedText_data()
    {
        QTest::addColumn<int>("gauges");
        QTest::addColumn<int>("parentHeight");
        QTest::addColumn<bool>("fitsWhole");
        QTest::newRow("two gauges") << 2 << 700 << true;
        QTest::newRow("six gauges") << 6 << 900 << true;
        QTest::newRow("more than the window holds") << 30 << 500 << false;
    }
    void notifierFitsWrappedText()
    {
        QFETCH(int, gauges);
        QFETCH(int, parentHeight);
        QFETCH(bool, fitsWhole);
        QWidget parent;
        parent.resize(1000, parentHeight);
        QNotifier n(&parent);
        QStringList names;
        for (int i = 1; i <= gauges; ++i)
            names << QStringLiteral("Pirani Capacitance Combination /dev/serial/by-id/usb-FTDI_FT232R_USB_UART-port0@%1")
                         .arg(i);
        // One line feed after the heading and one between names makes the number of line feeds
        // equal to the number of gauges.
        const QString text = QStringLiteral("%1 devices found:\n").arg(gauges) + names.join(QLatin1Char('\n'));
        n.showMessage(text, QNotifier::msgInfo, 1000);
        const QRect area = QNotifier::textArea(n.size());
        const qreal needed = QNotifier::wrappedTextHeight(text, n.textFont(), area.width());
        // The names really do wrap: a strip as high as the line feeds alone ask for cuts the list.
        const int byLineFeeds = qMax(100, (gauges - 2) * n.fontMetrics().lineSpacing() + 100);
        // textArea maps a strip size to its text rectangle, and 300 is the strip width seen in
        // notifierPlaceAndSlide.
        QVERIFY(needed > QNotifier::textArea(QSize(300, byLineFeeds)).height());
        // When the list fits, the strip grew to its wrapped height. Otherwise it stops at the
        // parent height less the resting offset of 70 and 10 more: 500 - 70 - 10 = 420 for thirty
        // gauges.
        if (fitsWhole)
            QVERIFY2(needed <= area.height(), qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(area.height())));
        else
            QCOMPARE(n.height(), parentHeight - 70 - 10);
    }

    void notifierPlaceAndSlide()
    {
        QWidget parent;
        parent.resize(1000, 700);
        parent.show();
        QNotifier n(&parent);
        // The long time keeps the notice resting through every check that follows.
        n.showMessage(QStringLiteral("Hello"), QNotifier::msgOk, 100000);
        // The strip is 300 by 100. It starts one strip height above the top, at y -100, and slides
        // down to y 70. x 650 puts its right edge at 950, leaving 50 pixels in the 1000-wide
        // parent.
        QCOMPARE(n.slideAnimation()->startValue().toRect(), QRect(650, -100, 300, 100));
        QCOMPARE(n.slideAnimation()->endValue().toRect(), QRect(650, 70, 300, 100));
        // QTRY_VERIFY spins the event loop until the slide animation ends.
        QTRY_VERIFY(n.isResting());
        QCOMPARE(n.geometry(), QRect(650, 70, 300, 100));
        // A right click leaves it; a left click slides it out at once.
        QTest::mouseClick(&n, Qt::RightButton);
        QVERIFY(n.isResting());
        QTest::mouseClick(&n, Qt::LeftButton);
        QVERIFY(!n.isResting());
        QTRY_VERIFY(n.isHidden());
        // After a resize the next paint moves the strip.
        parent.resize(1200, 700);
        n.showMessage(QStringLiteral("Again"), QNotifier::msgOk, 100000);
        n.repaint();
        // 1200 - 50 - 300 = 850, the same right margin in the wider parent.
        QCOMPARE(n.x(), 850);
    }

    void notifierQueue()
    {
        QWidget parent;
        parent.resize(1000, 700);
        parent.show();
        QNotifier n(&parent);
        // Each notice rests 50 ms. While the first is up, the other two wait in the queue and are
        // shown in order.
        n.showMessage(QStringLiteral("one"), QNotifier::msgInfo, 50);
        n.showMessage(QStringLiteral("two"), QNotifier::msgInfo, 50);
        n.showMessage(QStringLiteral("three"), QNotifier::msgInfo, 50);
        QCOMPARE(n.queued(), 2);
        QCOMPARE(n.currentText(), QStringLiteral("one"));
        // The 5 s timeouts leave room for each notice to slide in, rest and slide out.
        QTRY_COMPARE_WITH_TIMEOUT(n.currentText(), QStringLiteral("two"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(n.currentText(), QStringLiteral("three"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(n.isHidden(), 5000);
        QCOMPARE(n.queued(), 0);
    }

    // A notice shown while another rests replaces it and rests for its own time: the first one's
    // rest period does not end it early.
    void replacedNoticeKeepsItsTime()
    {
        QWidget parent;
        parent.resize(1000, 700);
        parent.show();
        QNotifier n(&parent);
        n.showMessage(QStringLiteral("short"), QNotifier::msgInfo, 1000);
        QTRY_VERIFY(n.isResting());
        // A second notifier given a notice with the first one's time at the same moment is the
        // clock: when its rest ends, a rest of the first notice's length would have ended too.
        QNotifier clock(&parent);
        // The long notice replaces the resting short one at once instead of joining the queue, as
        // queued() == 0 shows.
        n.showMessage(QStringLiteral("long"), QNotifier::msgWarning, 60000);
        clock.showMessage(QStringLiteral("clock"), QNotifier::msgInfo, 1000);
        QCOMPARE(n.queued(), 0);
        QCOMPARE(n.currentText(), QStringLiteral("long"));
        QTRY_VERIFY(n.isResting());
        // By the time the clock's 1000 ms notice has gone, a timer left over from the short notice
        // would have fired. n still resting at y 70 shows that it did not.
        QTRY_VERIFY_WITH_TIMEOUT(clock.isHidden(), 10000);
        QVERIFY(n.isResting());
        QCOMPARE(n.geometry().y(), 70);
    }

    // ---- delayed-measurement dialog ----

    void normalise_data()
    {
        const QDateTime now(QDate(2026, 3, 2), QTime(8, 0));
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedStop");
        const QDateTime ten(QDate(2026, 3, 2), QTime(10, 0)), nine(QDate(2026, 3, 2), QTime(9, 0));
        // Reversed times are swapped. A start in the past moves up to now, and when both times are
        // past both become now.
        QTest::newRow("reversed") << ten << nine << now << nine << ten;
        QTest::newRow("both past") << now.addSecs(-100) << now.addSecs(-50) << now << now << now;
        QTest::newRow("start past") << now.addSecs(-100) << ten << now << now << ten;
    }
    void normalise()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedStop);
        // normalise is static and is given now, so the rows do not depend on the real clock.
        const auto r = ui_measurement_timer::normalise(start, stop, now);
        QCOMPARE(r.first, expectedStart);
        QCOMPARE(r.second, expectedStop);
    }

    void delayedDialogReports_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("answer");  // file dialog answer; "-" = not asked
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("expectedName");
        // "-" queues no answer and expects no prompt, while "" queues an empty list, the cancelled
        // case. Zero hours asks for no file. A name without the .lmw suffix gets it, and the check
        // is case-sensitive, so R.LMW becomes R.LMW.lmw. A running dialog never prompts: it keeps
        // the preset name when hours are set and reports an empty name without them.
        QTest::newRow("no hours, no file") << false << 0 << "-" << "" << true << "";
        QTest::newRow("cancelled file") << false << 2 << "" << "" << false << "";
        QTest::newRow("suffix added") << false << 2 << "/tmp/run1" << "" << true << "/tmp/run1.lmw";
        QTest::newRow("upper-case suffix") << false << 2 << "/tmp/R.LMW" << "" << true << "/tmp/R.LMW.lmw";
        QTest::newRow("running keeps its file") << true << 2 << "-" << "/tmp/run.lmw" << true << "/tmp/run.lmw";
        QTest::newRow("running without hours") << true << 0 << "-" << "/tmp/run.lmw" << true << "";
    }
    void delayedDialogReports()
    {
        QFETCH(bool, running);
        QFETCH(int, hours);
        QFETCH(QString, answer);
        QFETCH(QString, preset);
        QFETCH(bool, reported);
        QFETCH(QString, expectedName);
        RecordingFilePrompt files;
        if (answer != QLatin1String("-"))
            files.answers.enqueue(answer.isEmpty() ? QStringList() : QStringList{answer});
        FakeServices services;
        services.filePrompt = &files;
        QTemporaryDir settingsDir;
        // Settings go to a temporary folder, so each row checks a freshly written savePath and the
        // user's settings are left alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        ui_measurement_timer d(nullptr, running);
        // During a running measurement the start button reads "Ok".
        QCOMPARE(d.form()->startButton->text(), running ? QStringLiteral("Ok") : QStringLiteral("Start"));
        d.setRestartAndSave(hours);
        d.setFileName(preset);
        d.show();
        QSignalSpy spy(&d, &ui_measurement_timer::timersUpdated);
        // The click does all its work before returning: the dialog either reports through
        // timersUpdated and closes, or stays open when the prompt gives no file.
        d.form()->startButton->click();
        QCOMPARE(spy.size(), reported ? 1 : 0);
        QCOMPARE(d.isVisible(), !reported);
        QCOMPARE(files.calls.size(), answer == QLatin1String("-") ? 0 : 1);
        if (reported) {
            // Argument 1 carries the hours and argument 2 the file name.
            QCOMPARE(spy.first().at(1).toInt(), hours);
            QCOMPARE(spy.first().at(2).toString(), expectedName);
        }
        // The folder is remembered only for a chosen file.
        const QString remembered = QSettings().value(QStringLiteral("savePath")).toString();
        // The folder of the chosen file, /tmp, is stored. Running rows and rows without a file
        // leave the setting empty.
        QCOMPARE(remembered, !running && !expectedName.isEmpty() ? QStringLiteral("/tmp") : QString());
    }

    void delayedDialogStartFolder_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("documents");
        QTest::newRow("stored folder") << true << true;
        QTest::newRow("stored folder gone") << false << true;
        // Never the missing documents folder: its name would be proposed as the file name.
        QTest::newRow("stored folder gone, no documents folder") << false << false;
    }
    void delayedDialogStartFolder()
    {
        QFETCH(bool, exists);
        QFETCH(bool, documents);
        // The home folder has a documents folder only when documents is true.
        ThrowAwayHome home(documents);
        QTemporaryDir settingsDir, saveDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        // When exists is false, the stored path names a subfolder that is never created.
        const QString folder = exists ? saveDir.path() : saveDir.path() + QStringLiteral("/gone");
        QSettings().setValue(QStringLiteral("savePath"), folder);
        RecordingFilePrompt files;
        FakeServices services;
        services.filePrompt = &files;
        ui_measurement_timer d(nullptr, false);
        // No answer is queued, so the prompt returns nothing and chooseSaveFile gives an empty
        // name.
        QCOMPARE(d.chooseSaveFile(), QString());
        QCOMPARE(files.calls.size(), 1);
        // The start folder is the stored folder if it exists, then the documents folder, and last
        // the home folder itself.
        QCOMPARE(files.calls.first().dir, exists ? folder : documents ? home.documents() : home.path());
        QVERIFY(files.calls.first().filter.endsWith(QStringLiteral(" (*.lmw)")));
        // A prompt that returns no file leaves the stored folder untouched, even one that no
        // longer exists.
        QCOMPARE(QSettings().value(QStringLiteral("savePath")).toString(), folder);
    }

    // ---- interval dialog ----

    void intervalMs_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("ms");
        // Seconds become the nearest millisecond, never one less for a binary fraction.
        QTest::newRow("1.005 s") << 1.005 << 1005;
        QTest::newRow("1.001 s") << 1.001 << 1001;
        QTest::newRow("0.5 s") << 0.5 << 500;
        QTest::newRow("3600 s") << 3600.0 << 3600000;
    }
    void intervalMs()
    {
        QFETCH(double, seconds);
        QFETCH(int, ms);
        QCOMPARE(ui_timebase_settings::secondsToMs(seconds), ms);
        ui_timebase_settings d;
        // The value set through the spin box must reach getIntervalMs with the same rounding.
        d.form()->doubleSpinBoxInterval->setValue(seconds);
        QCOMPARE(d.getIntervalMs(), ms);
    }

    // Automatic interval: the minimum until the dialog was shown once, then the user's value.
    void automaticInterval()
    {
        QTemporaryDir dir;
        QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        store.setValue(QStringLiteral("Settings/measurementIntervalAuto"), true);
        store.setValue(QStringLiteral("Settings/measurementInterval"), 2.0);
        FakeServices services;
        settingsManager sm(&store, services.configuration());
        services.settings = &sm;
        measurementManager mm;
        fakeDevice slow, fast;
        slow.duration = 2000;
        fast.duration = 10;
        ui_timebase_settings d;
        d.setMeasurementManager(&mm);
        // Before any minimum is set, the dialog shows the stored 2.0 s.
        QCOMPARE(d.valueSeconds(), 2.0);
        // With the automatic interval on and the dialog not yet shown, each minimum replaces the
        // value: 1.2 * 2000 + 10 gives 2410 ms for the slow device.
        d.setMinimumInterval({measureCfg{&fast, device::combi}});
        QCOMPARE(d.getIntervalMs(), 22);  // 1.2 * 10 ms + 10 ms
        d.setMinimumInterval({measureCfg{&slow, device::combi}});
        QCOMPARE(d.getIntervalMs(), 2410);
        // Once the dialog has been shown, the user's 3.0 s stands even when a lower minimum
        // arrives.
        d.show();
        d.form()->doubleSpinBoxInterval->setValue(3.0);
        d.setMinimumInterval({measureCfg{&fast, device::combi}});
        QCOMPARE(d.getIntervalMs(), 3000);
        // Restore defaults goes back to the stored 2.0 s and keeps the dialog open.
        d.form()->buttonBox->button(QDialogButtonBox::RestoreDefaults)->click();
        QCOMPARE(d.valueSeconds(), 2.0);
        QVERIFY(d.isVisible());
    }

    void intervalMinimumAndLock()
    {
        measurementManager mm;
        fakeDevice slow;
        slow.duration = 2000;  // minimum 1.2 * 2 s + 0.01 s
        ui_timebase_settings d;
        d.setMeasurementManager(&mm);
        d.setMinimumInterval({measureCfg{&slow, device::combi}});
        // 1.2 * 2 s + 0.01 s = 2.41 s, and the starting value of 1.0 is raised to it.
        QCOMPARE(d.minimumSeconds(), 2.41);
        QCOMPARE(d.valueSeconds(), 2.41);  // raised from 1.0
        d.form()->doubleSpinBoxInterval->setValue(5.0);
        // An empty configuration list lowers the minimum, but the value is only ever raised, never
        // lowered.
        d.setMinimumInterval({});
        QCOMPARE(d.valueSeconds(), 5.0);  // a lower minimum leaves the value
        d.show();
        d.form()->doubleSpinBoxInterval->setValue(7.0);
        // Locking disables every control that changes the interval and leaves Ok enabled for
        // closing.
        d.setIntervalLocked(true);
        QVERIFY(!d.form()->doubleSpinBoxInterval->isEnabled());
        QVERIFY(!d.form()->pushButtonSetToMinimum->isEnabled());
        QVERIFY(!d.form()->buttonBox->button(QDialogButtonBox::RestoreDefaults)->isEnabled());
        QVERIFY(d.form()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
        // Cancel goes back to the value of the last showing.
        d.form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
        // 5.0 was the value when the dialog was shown, so the 7.0 typed later is dropped.
        QCOMPARE(d.valueSeconds(), 5.0);
        QVERIFY(!d.isVisible());
        d.show();
        // Escape is expected to leave the reopened dialog open.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
    }
};

QTEST_MAIN(WindowViewsTest)
#include "test_windowviews.moc"
