// Title, footer and axis watchers, the in-place text editor, and the two-plot matrix.

#include "plotmatrix.h"
#include "plottitlepicker.h"
#include "texteditor.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <QGridLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Counts the events that reach a widget after every filter.
class EventCounter : public QObject
{
public:
    int doubleClicks = 0;
    // Only left or right double clicks are counted. Other event types pass through uncounted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            ++doubleClicks;
        // Returning false passes every event on, so the widget still receives it.
        return false;
    }
};

// Anything other than "title" or "footer" maps to the left axis widget. makeWatcher uses the same
// three names, so the two helpers must stay in step.
QWidget* watchedWidget(QwtPlot& plot, const QString& which)
{
    if (which == "title")
        return plot.titleLabel();
    if (which == "footer")
        return plot.footerLabel();
    return plot.axisWidget(QwtPlot::yLeft);
}

QObject* makeWatcher(QwtPlot& plot, const QString& which)
{
    if (which == "title")
        return new PlotTitlePicker(&plot);
    if (which == "footer")
        return new PlotFooterPicker(&plot);
    return new PlotAxisPicker(QwtPlot::yLeft, &plot);
}
}

class TestPlotToolsEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void watchers_data();
    void watchers();
    void editorKeys_data();
    void editorKeys();
    void editorFocusLossDiscards();
    void matrixLayout();
    void matrixScaleSync();
};

void TestPlotToolsEditors::watchers_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("title") << "title";
    QTest::newRow("footer") << "footer";
    QTest::newRow("axis") << "axis";
}

void TestPlotToolsEditors::watchers()
{
    QFETCH(QString, which);
    QwtPlot plot;
    plot.setTitle("T");
    plot.setFooter("F");
    plot.resize(400, 300);
    plot.show();
    QWidget* widget = watchedWidget(plot, which);
    EventCounter counter;
    widget->installEventFilter(&counter);  // sees events after the watcher installed below
    // Qt calls the most recently installed filter first, so creating the watcher after the counter
    // puts it ahead of the counter.
    QObject* watcher = makeWatcher(plot, which);
    // The old SIGNAL macro is used because the three watcher classes are unrelated types that only
    // share this signal name.
    QSignalSpy spy(watcher, SIGNAL(doubleClickedLeft()));

    // Enter and Leave are sent directly, and the expected border style strings are compared
    // exactly.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
    QCOMPARE(widget->styleSheet(), QStringLiteral("border: 1px solid blue"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    QCOMPARE(widget->styleSheet(), QStringLiteral("border: 1px solid transparent"));

    // A right double click emits nothing; a left one emits once.
    QTest::mouseDClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(spy.count(), 0);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(spy.count(), 1);
    // the events are not consumed
    QCOMPARE(counter.doubleClicks, 2);
}

// target 0 edits the title and 1 the footer. Return and keypad Enter apply with or without Shift,
// Ctrl+Return does not apply, and Escape closes without applying.
void TestPlotToolsEditors::editorKeys_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("applied");
    // Plain int copies make each row stream ints, matching the int columns that QFETCH reads back.
    const int ret = Qt::Key_Return;
    const int enter = Qt::Key_Enter;
    const int keypad = Qt::KeypadModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("title return") << 0 << ret << 0 << true;
    QTest::newRow("title shift+return") << 0 << ret << shift << true;
    QTest::newRow("title ctrl+return") << 0 << ret << int(Qt::ControlModifier) << false;
    QTest::newRow("footer keypad enter") << 1 << enter << keypad << true;
    QTest::newRow("footer shift keypad enter") << 1 << enter << (keypad | shift) << true;
    QTest::newRow("footer escape") << 1 << int(Qt::Key_Escape) << 0 << false;
}

void TestPlotToolsEditors::editorKeys()
{
    QFETCH(int, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, applied);

    QwtPlot plot;
    // Title and footer share a bold 17 pt dark green text, so the test can check that applying
    // keeps font and colour.
    QwtText title("Old title");
    QFont font("Sans", 17);
    font.setBold(true);
    title.setFont(font);
    title.setColor(Qt::darkGreen);
    plot.setTitle(title);
    plot.setFooter(title);
    plot.resize(400, 300);
    plot.show();
    // The wait for exposure lets the label geometries settle before the editor's geometry is
    // compared with them.
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    // QPointer becomes null once the editor deletes itself after applying or closing.
    QPointer<TextEditor> editor = new TextEditor(&plot);
    if (target == 0)
        editor->editTitle();
    else
        editor->editFooter();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->toPlainText(), QStringLiteral("Old title"));
    // The editor is expected to cover exactly the label it edits.
    QCOMPARE(editor->geometry(),
             (target == 0 ? plot.titleLabel() : plot.footerLabel())->geometry());
    QCOMPARE(editor->statusTip(), target == 0 ? QStringLiteral("RETURN = apply new title, ESC = close")
                                              : QStringLiteral("RETURN = apply new footer, ESC = close"));

    // Selecting everything first makes the typed text replace the old one. The markup is typed
    // literally.
    editor->selectAll();
    QTest::keyClicks(editor, "New <b>text</b>");
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const QwtText now = target == 0 ? plot.title() : plot.footer();
    if (applied) {
        QCOMPARE(now.text(), QStringLiteral("New <b>text</b>"));
        QCOMPARE(now.font(), font);
        QCOMPARE(now.color(), QColor(Qt::darkGreen));
        // QTRY_VERIFY keeps the event loop running, so the editor may be removed after the key
        // event has returned.
        QTRY_VERIFY(editor.isNull());
    } else {
        QCOMPARE(now.text(), QStringLiteral("Old title"));
    }
    if (key == Qt::Key_Escape)
        QTRY_VERIFY(editor.isNull());
    // This deletes an editor still open, as in the Ctrl+Return row. Deleting a null pointer does
    // nothing.
    delete editor.data();
}

void TestPlotToolsEditors::editorFocusLossDiscards()
{
    QwtPlot plot;
    plot.setTitle("Keep");
    plot.resize(400, 300);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QPointer<TextEditor> editor = new TextEditor(&plot);
    editor->editTitle();
    QTest::keyClicks(editor, "changed");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // Losing focus discards the typed text and closes the editor.
    QApplication::sendEvent(editor, &out);
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(plot.title().text(), QStringLiteral("Keep"));

    // an empty text gives an empty title
    editor = new TextEditor(&plot);
    editor->editTitle();
    editor->clear();
    // Target 0 is the title, so the empty text is applied there.
    editor->applyText(0);
    QCOMPARE(plot.title().text(), QString());
    editor->applyText(7);  // unknown target: nothing
    delete editor.data();
}

void TestPlotToolsEditors::matrixLayout()
{
    QWidget dialog;
    auto* grid = new QGridLayout(&dialog);
    auto* upper = new QwtPlot(&dialog);
    auto* lower = new QwtPlot(&dialog);
    upper->setAxisScale(QwtPlot::yLeft, 0.0, 1000000.0);  // wide labels
    lower->setAxisScale(QwtPlot::yLeft, 0.0, 1.0);
    // Upper is row 0 and lower is row 1 of a one-column matrix.
    PlotMatrix matrix(upper, lower, grid, false, &dialog);
    dialog.resize(500, 600);
    dialog.show();

    // plotAt(row, column) returns nullptr outside the 2 x 1 grid, including negative rows.
    QCOMPARE(matrix.plotAt(0, 0), upper);
    QCOMPARE(matrix.plotAt(1, 0), lower);
    QCOMPARE(matrix.plotAt(2, 0), nullptr);
    QCOMPARE(matrix.plotAt(0, 1), nullptr);
    QCOMPARE(matrix.plotAt(-1, 0), nullptr);

    // Every axis stays enabled on both plots, but the top and right axes show no labels and have
    // zero margin and spacing.
    for (QwtPlot* p : {upper, lower}) {
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            QVERIFY(p->axisEnabled(axis));
        for (int axis : {int(QwtPlot::yRight), int(QwtPlot::xTop)}) {
            QVERIFY(!p->axisScaleDraw(axis)->hasComponent(QwtAbstractScaleDraw::Labels));
            QCOMPARE(p->axisWidget(axis)->margin(), 0);
            QCOMPARE(p->axisWidget(axis)->spacing(), 0);
        }
    }
    // Only the lower plot labels the bottom axis, with margin 4 and spacing 20.
    QVERIFY(!upper->axisScaleDraw(QwtPlot::xBottom)->hasComponent(QwtAbstractScaleDraw::Labels));
    QVERIFY(lower->axisScaleDraw(QwtPlot::xBottom)->hasComponent(QwtAbstractScaleDraw::Labels));
    QCOMPARE(lower->axisWidget(QwtPlot::xBottom)->margin(), 4);
    QCOMPARE(lower->axisWidget(QwtPlot::xBottom)->spacing(), 20);

    // The lower left axis takes the upper one's wider minimum extent, so the axes line up.
    // Checking for a value above zero keeps the equality from passing as two zeros.
    const double upperExtent = upper->axisScaleDraw(QwtPlot::yLeft)->minimumExtent();
    QVERIFY(upperExtent > 0.0);
    QCOMPARE(lower->axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), upperExtent);

    // A matrix with a null upper plot reports no plot at (0, 0) and still accepts updateLayout.
    PlotMatrix inert(nullptr, lower, grid, false, &dialog);
    QCOMPARE(inert.plotAt(0, 0), nullptr);
    inert.updateLayout();
}

// A bottom scale set on either plot is expected on the other after replot, in both directions.
void TestPlotToolsEditors::matrixScaleSync()
{
    QWidget dialog;
    auto* grid = new QGridLayout(&dialog);
    auto* upper = new QwtPlot(&dialog);
    auto* lower = new QwtPlot(&dialog);
    PlotMatrix matrix(upper, lower, grid, false, &dialog);
    dialog.show();

    lower->setAxisScale(QwtPlot::xBottom, 10.0, 70.0);
    lower->replot();
    QCOMPARE(upper->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 10.0);
    QCOMPARE(upper->axisScaleDiv(QwtPlot::xBottom).upperBound(), 70.0);

    upper->setAxisScale(QwtPlot::xBottom, -5.0, 5.0);
    upper->replot();
    QCOMPARE(lower->axisScaleDiv(QwtPlot::xBottom).lowerBound(), -5.0);
    QCOMPARE(lower->axisScaleDiv(QwtPlot::xBottom).upperBound(), 5.0);
}

QTEST_MAIN(TestPlotToolsEditors)
#include "test_plottools_editors.moc"
