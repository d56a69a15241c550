/*
 * Checks the plot's axis helpers: the logarithmic engine's division of pressure ranges, the label
 * text of the log, relative-time and absolute-time scale draws, the date engine's outward
 * alignment, and the thinning of labels that would touch. Most tests follow the path the plot
 * itself takes: autoscale an engine, divide the range, hand the division to a draw, paint it onto
 * a QImage or a shown widget, then read back which labels were drawn (shownLabels) and where
 * (boundingLabelRect). Each data-driven slot has a matching _data function that QtTest runs first
 * to fill its rows. The absolute-time cases depend on the process running in the Europe/Berlin
 * zone and skip themselves otherwise.
 */
#include "plot.h"
#include "plotsettings.h"
#include "scaleengines.h"

#include <QDateTime>
#include <QPainter>
#include <QTimeZone>
#include <QtTest>
#include <functional>
#include <memory>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

using Extents = QVector<QPair<int, int>>;

// QtTest runs each private slot as one test function; a slot ending in _data fills the row table
// for the slot of the same name without that suffix.
class ScalesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logDivision_data();
    void logDivision();
    void logLabel();
    void relativeLabels_data();
    void relativeLabels();
    void absoluteLabels_data();
    void absoluteLabels();
    void dateAutoScale();
    void shortRangesLabelEveryTickApart_data();
    void shortRangesLabelEveryTickApart();
    void relativeFractions_data();
    void relativeFractions();
    void labelStride_data();
    void labelStride();
    void longLabelsKeepApart_data();
    void longLabelsKeepApart();
    void pressureLabelsKeepApart_data();
    void pressureLabelsKeepApart();
    void pressureLabelsWholeOnAxis_data();
    void pressureLabelsWholeOnAxis();
};

void ScalesTest::logDivision_data()
{
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("step");
    // True when the range spans less than a decade, so the engine is expected to divide it in
    // equal linear steps instead of by decades.
    QTest::addColumn<bool>("linear");     // divided linearly (less than a decade)
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // An empty list means only the decade spacing of the ticks is checked, not their exact values.
    QTest::addColumn<QList<double>>("majors");

    QTest::newRow("under a decade") << 2e-3 << 8e-3 << 0.0 << true << 2e-3 << 8e-3 << QList<double>();
    QTest::newRow("negative step narrow") << 2e-3 << 8e-3 << -1.0 << true << 2e-3 << 8e-3 << QList<double>();
    QTest::newRow("four decades") << 1e-5 << 1e-1 << 0.0 << false << 1e-5 << 1e-1
                                  << QList<double>{1e-5, 1e-4, 1e-3, 1e-2, 1e-1};
    // Bounds keep the inverted order of the input, while the ticks compared after sorting are the
    // same five decades as in the row above.
    QTest::newRow("inverted") << 1e-1 << 1e-5 << 0.0 << false << 1e-1 << 1e-5
                              << QList<double>{1e-5, 1e-4, 1e-3, 1e-2, 1e-1};
    // A lower bound of 0 cannot be shown on a log axis; the division is expected to start at
    // 1e-100 instead.
    QTest::newRow("reaches zero") << 0.0 << 1.0 << 0.0 << false << 1e-100 << 1.0 << QList<double>();
}

void ScalesTest::logDivision()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, step);
    QFETCH(bool, linear);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QList<double>, majors);

    LogScaleEngine engine;
    // Up to 10 major and 10 minor steps; a step of 0 lets the engine choose, and the negative step
    // is expected to give the same result as 0.
    const QwtScaleDiv div = engine.divideScale(x1, x2, 10, 10, step);
    QCOMPARE(div.lowerBound(), lower);
    QCOMPARE(div.upperBound(), upper);
    QList<double> ticks = div.ticks(QwtScaleDiv::MajorTick);
    // Sorted because an inverted division may list its ticks from high to low.
    std::sort(ticks.begin(), ticks.end());
    if (linear) {
        // Linear steps: equal distances between the major ticks.
        QVERIFY(ticks.size() >= 3);
        // The first gap is the reference; a relative tolerance of 1e-6 of it absorbs rounding in
        // steps such as 1e-3.
        const double d = ticks[1] - ticks[0];
        for (int i = 2; i < ticks.size(); ++i)
            QVERIFY(qAbs((ticks[i] - ticks[i - 1]) - d) < d * 1e-6);
    } else if (!majors.isEmpty()) {
        // Compared as ratios, since the values span many decades and an absolute tolerance would
        // be meaningless at 1e-5.
        QCOMPARE(ticks.size(), majors.size());
        for (int i = 0; i < ticks.size(); ++i)
            QVERIFY2(qAbs(ticks[i] / majors[i] - 1.0) < 1e-9, qPrintable(QString::number(ticks[i])));
    } else {
        // Whole decades only, each step at least one decade.
        for (int i = 1; i < ticks.size(); ++i)
            QVERIFY(ticks[i] / ticks[i - 1] >= 9.999);
    }
}

void ScalesTest::logLabel()
{
    LogScaleDraw draw;
    // Scientific notation with four decimals and a signed two-digit exponent: 0.001 gives
    // 1.0000E-03, 2500 gives 2.5000E+03.
    QCOMPARE(draw.label(0.001).text(), QStringLiteral("1.0000E-03"));
    QCOMPARE(draw.label(2500).text(), QStringLiteral("2.5000E+03"));
}

void ScalesTest::relativeLabels_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Under an hour the label is mm:ss, from an hour hh:mm:ss, from a day d:hh:mm:ss; fractions of
    // a second are cut off, not rounded, and a negative value gets a leading minus.
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("fraction dropped") << 59.9 << "00:59";
    QTest::newRow("minutes") << 75.0 << "01:15";
    QTest::newRow("one hour") << 3600.0 << "01:00:00";
    QTest::newRow("hours") << 3725.0 << "01:02:05";
    // 90061 s is 86400 + 3600 + 60 + 1, so one day, one hour, one minute and one second.
    QTest::newRow("days") << 90061.0 << "1:01:01:01";
    QTest::newRow("a day keeps its hours") << 86465.0 << "1:00:01:05";
    QTest::newRow("exactly a day") << 86400.0 << "1:00:00:00";
    QTest::newRow("negative") << -30.0 << "-00:30";
    QTest::newRow("negative minutes") << -75.0 << "-01:15";
}

void ScalesTest::relativeLabels()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    ISODateScaleDraw draw;
    QCOMPARE(draw.label(seconds).text(), text);
}

void ScalesTest::absoluteLabels_data()
{
    // The tests run with TZ=Europe/Berlin; summer time began 2026-03-29 01:00 UTC.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("wallClock");
    // 23:00 UTC is midnight local winter time (UTC+1), so a value of 0 shows 00:00:00 of the next
    // day.
    const qint64 start = QDateTime(QDate(2026, 3, 28), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("winter time") << start << 0.0 << "2026-03-29 00:00:00";
    QTest::newRow("just before the change") << start << 7199.0 << "2026-03-29 01:59:59";
    // 7200 s after the start is 01:00 UTC, which is already summer time (UTC+2): the clock jumps
    // from 01:59:59 to 03:00:00.
    QTest::newRow("after the change") << start << 7200.0 << "2026-03-29 03:00:00";
    // 5 h 1.5 s after the start is 04:00:01.5 UTC, shown as 06:00:01 because this format has no
    // fraction.
    QTest::newRow("hours later") << start << 5 * 3600.0 + 1.5 << "2026-03-29 06:00:01";
    const qint64 autumn = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch();
    // 00:30 UTC plus two hours of summer time gives 02:30; an hour later it is 01:30 UTC plus one
    // hour of winter time, again 02:30, so both rows expect the same wall clock.
    QTest::newRow("autumn summer time") << autumn << 0.0 << "2026-10-25 02:30:00";
    QTest::newRow("autumn winter time") << autumn << 3600.0 << "2026-10-25 02:30:00";
}

void ScalesTest::absoluteLabels()
{
    QFETCH(qint64, start);
    QFETCH(double, value);
    QFETCH(QString, wallClock);
    // The expected wall-clock strings hold only for this zone's offsets, so the test skips unless
    // the local zone or TZ names it.
    if (QDateTime::fromMSecsSinceEpoch(start, Qt::LocalTime).timeZone().id() != "Europe/Berlin"
        && qgetenv("TZ") != "Europe/Berlin")
        QSKIP("needs TZ=Europe/Berlin");

    // Seconds after the start are turned into milliseconds that, read as UTC, give the local
    // wall-clock time, so the local offset in effect at each instant is added.
    DateScaleDraw draw(Qt::UTC, start);
    draw.setTimeSpec(Qt::OffsetFromUTC);
    const QDateTime shown = QDateTime::fromMSecsSinceEpoch(qint64(draw.wallClockMsecs(value)), Qt::UTC);
    QCOMPARE(shown.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), wallClock);
    // The label shows the same wall-clock time (ticks as on a time axis of two hours).
    draw.setScaleDiv(QwtLinearScaleEngine(10).divideScale(0, 7200, 10, 5));
    const QString label = draw.label(value).text();
    // Characters 11 to 15 of "yyyy-MM-dd hh:mm:ss" are the "hh:mm" part.
    QVERIFY2(label.contains(wallClock.mid(11, 5)), qPrintable(label));
}

void ScalesTest::dateAutoScale()
{
    const qint64 start = QDateTime(QDate(2026, 6, 1), QTime(10, 3, 17), Qt::UTC).toMSecsSinceEpoch();
    DateScaleEngine engine(Qt::UTC, start);
    // The start is 10:03:17 UTC; one hour split into at most 10 steps gives 600 s, and aligning
    // outward to whole 10-minute marks moves 0 back 197 s to 10:00:00 and 3600 forward to
    // 11:10:00.
    double x1 = 0, x2 = 3600, step = -1;
    engine.autoScale(10, x1, x2, step);
    QCOMPARE(step, 600.0);
    // Aligned outward to 10-minute marks, expressed as seconds after the start.
    QCOMPARE(x1, -197.0);   // 10:00:00
    QCOMPARE(x2, 4003.0);   // 11:10:00
    QVERIFY(x1 <= 0 && x2 >= 3600);

    // Step counts of 0 and 1 are expected to give identical results.
    double y1 = 0, y2 = 3600, step0 = -1, y1b = 0, y2b = 3600, step1 = -1;
    engine.autoScale(0, y1, y2, step0);
    engine.autoScale(1, y1b, y2b, step1);
    QCOMPARE(step0, step1);
    QCOMPARE(y1, y1b);
    QCOMPARE(y2, y2b);
}

void ScalesTest::shortRangesLabelEveryTickApart_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("x2");
    for (double x2 : {1.0, 2.5, 30.0}) {
        QTest::addRow("relative %g s", x2) << true << x2;
        QTest::addRow("absolute %g s", x2) << false << x2;
    }
    // Only in relative mode: an absolute range of 50 ms is not part of the rows.
    QTest::addRow("relative 0.05 s") << true << 0.05;
}

// What the plot does on a time axis: autoscale, divide, then label each major tick.
void ScalesTest::shortRangesLabelEveryTickApart()
{
    QFETCH(bool, relative);
    QFETCH(double, x2);
    // The start carries 250 ms, so absolute ticks after it do not fall on whole seconds of the
    // wall clock.
    const qint64 start = QDateTime(QDate(2026, 6, 1), QTime(10, 3, 17, 250), Qt::UTC).toMSecsSinceEpoch();
    std::unique_ptr<QwtScaleEngine> engine;
    std::unique_ptr<QwtAbstractScaleDraw> draw;
    if (relative) {
        engine.reset(new QwtLinearScaleEngine(10));
        draw.reset(new ISODateScaleDraw);
    } else {
        engine.reset(new DateScaleEngine(Qt::UTC, start));
        auto* d = new DateScaleDraw(Qt::UTC, start);
        d->setTimeSpec(Qt::OffsetFromUTC);
        draw.reset(d);
    }
    double x1 = 0, step = 0;
    // Autoscale may move both bounds and fills in the step that divideScale then uses.
    engine->autoScale(8, x1, x2, step);
    draw->setScaleDiv(engine->divideScale(x1, x2, 8, 5, step));
    const QList<double> ticks = draw->scaleDiv().ticks(QwtScaleDiv::MajorTick);
    QVERIFY(ticks.size() >= 2);
    QStringList labels;
    for (double t : ticks)
        labels << draw->label(t).text();
    QStringList unique = labels;
    // Any two ticks with the same text shrink the list, for example a 50 ms range labelled only to
    // whole seconds, which would read "00:00" at every tick.
    unique.removeDuplicates();
    QVERIFY2(unique.size() == labels.size(), qPrintable(labels.join(QStringLiteral(" | "))));
}

void ScalesTest::relativeFractions_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("a second apart") << 1.0 << 59.9 << "00:59";
    // The number of decimals follows the tick step: 1 s needs none, 0.2 s one, 0.05 s two, and
    // 0.0001 s is capped at three.
    QTest::newRow("tenths") << 0.2 << 0.6 << "00:00.6";
    // The decimal value just above 0.3 still shows as .3 at one decimal.
    QTest::newRow("tenths held inexactly") << 0.1 << 0.30000000000000004 << "00:00.3";
    QTest::newRow("hundredths") << 0.05 << 61.25 << "01:01.25";
    // With one decimal, 59.96 rounds to 60.0, which carries into the minute as 01:00.0, whereas
    // without decimals 59.9 is cut to 00:59.
    QTest::newRow("rounding carries into the minute") << 0.1 << 59.96 << "01:00.0";
    QTest::newRow("milliseconds at most") << 0.0001 << 1.0006 << "00:01.001";
    QTest::newRow("negative") << 0.5 << -1.5 << "-00:01.5";
}

void ScalesTest::relativeFractions()
{
    QFETCH(double, step);
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ISODateScaleDraw::format(seconds, ISODateScaleDraw::secondDecimals(step)), text);
}

void ScalesTest::labelStride_data()
{
    QTest::addColumn<Extents>("extents");
    QTest::addColumn<int>("stride");
    using E = Extents;
    QTest::newRow("none") << E{} << 1;
    QTest::newRow("one") << E{{0, 500}} << 1;
    QTest::newRow("all apart") << E{{0, 40}, {60, 100}, {120, 160}} << 1;
    // With a minimum gap of 8 (passed in labelStride), gaps of 5 are too small; every second label
    // leaves 0..40 and 90..130, a gap of 50.
    QTest::newRow("touching is too close") << E{{0, 40}, {45, 85}, {90, 130}} << 2;
    // Strides 1 and 2 leave gaps of 5, stride 3 puts 0..95 next to 150..245, a gap of 55.
    QTest::newRow("every third fits") << E{{0, 95}, {50, 145}, {100, 195}, {150, 245}, {200, 295}} << 3;
    // A stride equal to the number of labels means only the first one is drawn.
    QTest::newRow("only the first fits") << E{{0, 300}, {100, 400}, {200, 500}} << 3;
    // Values rising up a vertical axis: each label above the one before.
    QTest::newRow("upward, all apart") << E{{120, 160}, {60, 100}, {0, 40}} << 1;
    // Every second label leaves 100..130, 60..90 and 20..50, gaps of 10 measured downward.
    QTest::newRow("upward, overlapping") << E{{100, 130}, {80, 110}, {60, 90}, {40, 70}, {20, 50}} << 2;
    QTest::newRow("upward, touching is too close") << E{{90, 130}, {45, 85}, {0, 40}} << 2;
}

void ScalesTest::labelStride()
{
    QFETCH(Extents, extents);
    QFETCH(int, stride);
    // Qualified with :: so the free function is called instead of the test slot of the same name.
    QCOMPARE(::labelStride(extents, 8), stride);
}

void ScalesTest::longLabelsKeepApart_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("length");
    // The axis is long enough in pixels that no label has to be skipped.
    QTest::addColumn<bool>("all");  // every major label drawn
    QTest::newRow("relative, wide") << true << 1600 << true;
    QTest::newRow("relative, narrow") << true << 600 << false;
    QTest::newRow("absolute, wide") << false << 2400 << true;
    QTest::newRow("absolute, narrow") << false << 500 << false;
}

// Two years of measurement: labels like "925:22:13:20". On a narrow axis only every so many are
// drawn, always the first, and no two drawn labels touch.
void ScalesTest::longLabelsKeepApart()
{
    QFETCH(bool, relative);
    QFETCH(int, length);
    QFETCH(bool, all);
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    std::unique_ptr<QwtScaleEngine> engine;
    std::unique_ptr<QwtScaleDraw> draw;
    // shownLabels is called on the concrete draw, so the lambda keeps the typed pointer; the
    // unique_ptr below owns the object and must outlive every call.
    std::function<QVector<double>()> shown;
    if (relative) {
        engine.reset(new QwtLinearScaleEngine(10));
        auto* d = new ISODateScaleDraw;
        shown = [d] { return d->shownLabels(); };
        draw.reset(d);
    } else {
        engine.reset(new DateScaleEngine(Qt::UTC, start));
        auto* d = new DateScaleDraw(Qt::UTC, start);
        d->setTimeSpec(Qt::OffsetFromUTC);
        shown = [d] { return d->shownLabels(); };
        draw.reset(d);
    }
    // Two years in seconds, 63072000.
    double x1 = 0, x2 = 2 * 365 * 86400.0, step = 0;
    engine->autoScale(8, x1, x2, step);
    draw->setScaleDiv(engine->divideScale(x1, x2, 8, 5, step));
    draw->setAlignment(QwtScaleDraw::BottomScale);
    // The axis starts 20 px in and the image is 200 px wider than it, leaving room for the last
    // label.
    draw->move(20, 0);
    draw->setLength(length);
    QImage image(length + 200, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    draw->draw(&painter, QPalette());
    // Read back after drawing so the rectangles below are measured with the font the labels were
    // painted in.
    const QFont font = painter.font();
    painter.end();

    // Ticks outside the division's bounds are dropped so the count matches the labels the draw
    // could paint.
    QList<double> ticks;
    for (double t : draw->scaleDiv().ticks(QwtScaleDiv::MajorTick))
        if (draw->scaleDiv().contains(t))
            ticks << t;
    const QVector<double> drawn = shown();
    QVERIFY(ticks.size() >= 4);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(drawn.first(), ticks.first());
    // Drawn and tick counts match exactly when the row expects every label.
    QCOMPARE(drawn.size() == ticks.size(), all);
    for (int i = 1; i < drawn.size(); ++i) {
        const QRect a = draw->boundingLabelRect(font, drawn.at(i - 1));
        const QRect b = draw->boundingLabelRect(font, drawn.at(i));
        // Strictly greater: labels that share even one pixel column count as touching.
        QVERIFY2(b.left() > a.right(), qPrintable(draw->label(drawn.at(i)).text()));
    }
}

void ScalesTest::pressureLabelsKeepApart_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("all");  // every major label drawn
    QTest::newRow("less than a decade, tall") << 1.5e-3 << 9.5e-3 << 600 << true;
    // At 90 px the labels of a linear split under a decade cannot all fit.
    QTest::newRow("less than a decade, short") << 1.5e-3 << 9.5e-3 << 90 << false;
    QTest::newRow("decades, tall") << 1e-10 << 2000.0 << 600 << true;
    QTest::newRow("decades, short") << 1e-10 << 2000.0 << 60 << false;
}

// The pressure axis of a short window (less than a decade, divided linearly into up to ten
// steps): only so many labels are drawn that none touches the next, always the lowest.
void ScalesTest::pressureLabelsKeepApart()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, length);
    QFETCH(bool, all);
    LogScaleEngine engine;
    LogScaleDraw draw;
    // No step is given, so the engine chooses linear steps under a decade and decade steps
    // otherwise.
    draw.setScaleDiv(engine.divideScale(low, high, 10, 10));
    // Without the engine's transformation the draw would place the ticks linearly.
    draw.setTransformation(engine.transformation());
    draw.setAlignment(QwtScaleDraw::LeftScale);
    draw.move(100, 20);
    draw.setLength(length);
    QImage image(200, length + 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    draw.draw(&painter, QPalette());
    const QFont font = painter.font();
    painter.end();

    QList<double> ticks;
    for (double t : draw.scaleDiv().ticks(QwtScaleDiv::MajorTick))
        if (draw.scaleDiv().contains(t))
            ticks << t;
    // Labels are listed from the lowest value upward.
    const QVector<double> drawn = draw.shownLabels();
    QVERIFY(ticks.size() >= 4);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(drawn.first(), ticks.first());
    QCOMPARE(drawn.size() == ticks.size(), all);
    for (int i = 1; i < drawn.size(); ++i) {
        const QRect below = draw.boundingLabelRect(font, drawn.at(i - 1));
        const QRect above = draw.boundingLabelRect(font, drawn.at(i));
        // Screen y grows downward, so each higher label's bottom must lie above the previous
        // label's top.
        QVERIFY2(above.bottom() < below.top(), qPrintable(draw.label(drawn.at(i)).text()));
    }
}

void ScalesTest::pressureLabelsWholeOnAxis_data()
{
    QTest::addColumn<int>("height");
    for (int height : {250, 270, 290, 310, 330, 350, 400})
        QTest::newRow(qPrintable(QString::number(height))) << height;
}

// A small window's pressure axis in Torr with the plot title on: the axis ends a little below
// its lowest decade, whose label reaches past the axis widget's end. Every label drawn on the
// axis is drawn whole.
void ScalesTest::pressureLabelsWholeOnAxis()
{
    QFETCH(int, height);
    Plot plot;
    plot.setLogarithmicAxisY(true);
    const PlotSettings::Text title = plot.getPlotSettings().title;
    // The title takes height from the plot, leaving the axis shorter for the same window.
    plot.setPlotTitle(true, title.color, title.font, QStringLiteral("Title"));
    const double torr = 0.750062;
    // 1 mbar is 0.750062 Torr, so the default 1e-10 .. 2000 mbar range ends off whole decades when
    // given in Torr.
    plot.setAxisScale(QwtPlot::yLeft, 1e-10 * torr, 2000 * torr);
    plot.resize(330, height);
    plot.show();
    // Waits until the window is shown so the axis widget has its real layout height.
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.replot();
    QwtScaleWidget* axis = plot.axisWidget(QwtPlot::yLeft);
    // Grabbing paints the axis widget, so shownLabels reports the labels of a real draw at this
    // height.
    axis->grab();
    // The cast is null unless the log axis uses LogScaleDraw, which the next line checks.
    const auto* draw = dynamic_cast<const LogScaleDraw*>(plot.axisScaleDraw(QwtPlot::yLeft));
    QVERIFY(draw);
    const QVector<double> drawn = draw->shownLabels();
    QVERIFY(drawn.size() >= 3);
    for (double v : drawn) {
        const QRect r = draw->boundingLabelRect(axis->font(), v);
        // Each label must lie within rows 0 to height - 1 of the axis widget.
        QVERIFY2(r.top() >= 0 && r.bottom() < axis->height(),
                 qPrintable(QStringLiteral("%1 at %2..%3, axis 0..%4")
                                .arg(draw->label(v).text()).arg(r.top()).arg(r.bottom())
                                .arg(axis->height() - 1)));
    }
}

QTEST_MAIN(ScalesTest)
#include "test_plot_scales.moc"
