/*
 * Checks the compare dialog, which builds a new lmwPlot from the curves checked across other
 * windows' temporary records. It checks which plots and curves are offered, and that the emitted
 * plot is owned by the receiver and outlives the freed sources. It also checks that the new plot
 * shares full sample blocks with a series that is still growing, and that neither Ok with nothing
 * checked nor Cancel emits a plot.
 */
#include "curvecomparedialog.h"
#include "lmwdata.h"
#include "plotdialogservices.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

class CurveCompareTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QSignalSpy needs lmwPlot* registered as a metatype to record the signal's argument.
    void initTestCase() { qRegisterMetaType<lmwPlot*>("lmwPlot*"); }
    void offeredCurves();
    void comparisonSurvivesItsSources_data();
    void comparisonSurvivesItsSources();
    void comparisonSharesTheSamples();
    void nothingCheckedCreatesNothing();
    void cancelEmitsNothing();
};

namespace {
// Values start at 1e-3 rather than 0. A count of 0 gives a curve without values, which the dialog
// offers disabled.
lmwCurve* makeCurve(const QString& name, int samples)
{
    auto* c = new lmwCurve;
    c->name = name;
    c->color = Qt::magenta;
    for (int i = 0; i < samples; ++i) {
        c->values.append(1e-3 * (i + 1));
        c->timestamps.append(i);
        c->flags.append(0);
    }
    return c;
}

// Two measurement windows' temporary records, as the main window builds them.
struct Windows
{
    Windows()
    {
        // A2 has no samples, and the Empty plot below has no curves at all.
        first->curves = {makeCurve(QStringLiteral("A1"), 5), makeCurve(QStringLiteral("A2"), 0),
                         makeCurve(QStringLiteral("A3"), 3)};
        second->curves = {makeCurve(QStringLiteral("B1"), 4)};
    }
    // The result's curves follow this list's order, not the order in which boxes were checked.
    ui_curve_compare::PlotList list() const
    {
        return {{QStringLiteral("Chamber"), first.get()},
                {QStringLiteral("Empty"), empty.get()},
                {QStringLiteral("Pump"), second.get()}};
    }
    std::unique_ptr<lmwPlot> first{new lmwPlot};
    std::unique_ptr<lmwPlot> empty{new lmwPlot};
    std::unique_ptr<lmwPlot> second{new lmwPlot};
};

// Returns nullptr when no box has that text. The tests dereference the result directly.
QCheckBox* box(QDialog& d, const QString& text)
{
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

void CurveCompareTest::offeredCurves()
{
    Windows w;
    ui_curve_compare dialog(w.list());
    QStringList groups;
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        groups << g->title();
    QCOMPARE(groups, (QStringList{"Chamber", "Pump"}));  // no group for a plot without curves
    QVERIFY(box(dialog, "A1")->isEnabled());
    QVERIFY(!box(dialog, "A2")->isEnabled());  // no values: cannot be chosen
    QVERIFY(!box(dialog, "A1")->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Compare Curves"));
}

void CurveCompareTest::comparisonSurvivesItsSources_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("names");
    // Checking B1, A3 and A1 yields A1, A3 and B1.
    QTest::newRow("two windows in window order") << QStringList{"B1", "A3", "A1"} << QStringList{"A1", "A3", "B1"};
    QTest::newRow("one curve") << QStringList{"B1"} << QStringList{"B1"};
}

void CurveCompareTest::comparisonSurvivesItsSources()
{
    QFETCH(QStringList, checked);
    QFETCH(QStringList, names);
    auto w = std::make_unique<Windows>();
    ui_curve_compare dialog(w->list());
    lmwPlot* result = nullptr;
    QString title;
    connect(&dialog, &ui_curve_compare::newCompareComplete, this, [&](lmwPlot* p, QString t) {
        result = p;
        title = t;
    });
    for (const QString& name : checked)
        box(dialog, name)->setChecked(true);
    // before and the time read after the click bracket the result's startTime.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    QVERIFY(result);
    // The receiver owns the emitted plot, so the test deletes it.
    std::unique_ptr<lmwPlot> owned(result);
    QCOMPARE(title, QStringLiteral("Compared Curves"));
    QVERIFY(result->startTime >= before && result->startTime <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(result->intervalMs, -1);
    QVERIFY(result->title.isEmpty());

    // The windows' temporary records are freed once the dialog returns.
    w.reset();
    QStringList got;
    // The test expects each pointer to stay set and its data to be intact after the sources were
    // freed.
    for (const QPointer<lmwCurve>& c : qAsConst(result->curves)) {
        QVERIFY(c);
        QVERIFY(!c->values.isEmpty());
        QCOMPARE(c->values.size(), c->timestamps.size());
        QCOMPARE(c->color, QColor(Qt::magenta));
        got << c->name;
    }
    QCOMPARE(got, names);
}

// Compared while measuring: the compared curve and the growing series share their full blocks,
// so the next stored sample copies at most one block, and neither sees the other's changes.
void CurveCompareTest::comparisonSharesTheSamples()
{
    // Two full blocks plus 5 samples, so the third block is only partly filled.
    const int n = 2 * sampleSeries<double>::blockSize + 5;
    Windows w;
    lmwCurve* live = w.first->curves.at(0);
    for (int i = live->values.size(); i < n; ++i) {
        live->values.append(1e-3 * (i + 1));
        live->timestamps.append(i);
        live->flags.append(0);
    }
    ui_curve_compare dialog(w.list());
    lmwPlot* result = nullptr;
    connect(&dialog, &ui_curve_compare::newCompareComplete, this, [&](lmwPlot* p, QString) { result = p; });
    box(dialog, QStringLiteral("A1"))->setChecked(true);
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    QVERIFY(result);
    std::unique_ptr<lmwPlot> owned(result);
    const lmwCurve* compared = result->curves.at(0);

    // The sample appended to the live series after the comparison leaves the compared copy at n
    // values, ending at 1e-3 * n, the value of index n - 1.
    live->values.append(-1.0);
    live->timestamps.append(n);
    live->flags.append(0);
    QCOMPARE(compared->values.size(), n);
    QCOMPARE(compared->values.last(), 1e-3 * n);
    QCOMPARE(live->values.last(), -1.0);
    // The first two full blocks still have the same data address in both series, so only the
    // partly filled block was copied.
    for (int b = 0; b < 2; ++b) {
        QCOMPARE(compared->values.blockData(b), live->values.blockData(b));
        QCOMPARE(compared->timestamps.blockData(b), live->timestamps.blockData(b));
        QCOMPARE(compared->flags.blockData(b), live->flags.blockData(b));
    }
}

void CurveCompareTest::nothingCheckedCreatesNothing()
{
    Windows w;
    ui_curve_compare dialog(w.list());
    QSignalSpy done(&dialog, &ui_curve_compare::newCompareComplete);
    // The dialog is shown so that the visibility check after Ok means something. Ok with nothing
    // checked closes the dialog as Accepted but emits nothing.
    dialog.show();
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(done.count(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void CurveCompareTest::cancelEmitsNothing()
{
    Windows w;
    ui_curve_compare dialog(w.list());
    QSignalSpy done(&dialog, &ui_curve_compare::newCompareComplete);
    // A checked box does not matter on Cancel.
    box(dialog, "A1")->setChecked(true);
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(done.count(), 0);
}

QTEST_MAIN(CurveCompareTest)
#include "test_curvecompare.moc"
