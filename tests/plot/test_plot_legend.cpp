// The legend inside the canvas: its grid rules as tables, and on every device (the canvas, a
// picture, a printed page) a legend wider than the canvas stays whole inside it.

#include "legendlayout.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotlegenditem.h"
#include "plotpictures.h"
#include "plottestsupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>

#include <memory>

Q_DECLARE_METATYPE(QVector<QSize>)

class LegendTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void grid_data();
    void grid();
    void place_data();
    void place();
    void wrapText_data();
    void wrapText();
    void legendStaysWholeInCanvas_data();
    void legendStaysWholeInCanvas();
    void legendRefitsWithoutNewLayout_data();
    void legendRefitsWithoutNewLayout();
};

namespace
{
using Sizes = QVector<QSize>;
}

void LegendTest::grid_data()
{
    QTest::addColumn<Sizes>("entries");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");      // what the library's grid takes for that width
    QTest::addColumn<int>("fitted");       // the count whose own width gives it again
    QTest::addColumn<QSize>("fittedSize");
    // spacing 2, margin 4 in every row
    const Sizes three{{100, 10}, {50, 12}, {80, 10}};
    QTest::newRow("all fit") << three << 3 << 500 << 3 << 3 << QSize(8 + 230 + 4, 8 + 12);
    QTest::newRow("one column asked") << three << 1 << 500 << 1 << 1 << QSize(108, 8 + 32 + 4);
    QTest::newRow("no limit") << three << 0 << 500 << 3 << 3 << QSize(242, 20);
    QTest::newRow("two fit") << three << 3 << 200 << 2 << 2 << QSize(8 + 150 + 2, 8 + 22 + 2);
    QTest::newRow("row exactly wide enough") << three << 3 << 242 << 3 << 3 << QSize(242, 20);
    QTest::newRow("one short of three") << three << 3 << 241 << 2 << 2 << QSize(160, 32);
    QTest::newRow("narrower than one entry") << three << 3 << 60 << 1 << 1 << QSize(108, 44);
    QTest::newRow("empty") << Sizes() << 3 << 100 << 0 << 0 << QSize();
    // Two columns are wider than three here: the grid stops at the first count that does not
    // fit, so a box as wide as three columns would make it take one.
    const Sizes uneven{{100, 10}, {10, 10}, {10, 10}, {100, 10}};
    QTest::newRow("uneven, three fit") << uneven << 4 << 215 << 3 << 1 << QSize(108, 54);
    QTest::newRow("uneven, two do not") << uneven << 4 << 150 << 1 << 1 << QSize(108, 54);
    QTest::newRow("uneven, room for all") << uneven << 4 << 300 << 4 << 4 << QSize(234, 18);
}

void LegendTest::grid()
{
    QFETCH(Sizes, entries);
    QFETCH(int, maxColumns);
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, fitted);
    QFETCH(QSize, fittedSize);
    QCOMPARE(legendlayout::columnsForWidth(entries, maxColumns, 2, 4, width), columns);
    const int got = legendlayout::fittedColumns(entries, maxColumns, 2, 4, width);
    QCOMPARE(got, fitted);
    QCOMPARE(legendlayout::gridSize(entries, got, 2, 4), fittedSize);
    if (got > 0) {
        // The grid, given a box of the fitted width, lays the entries out in that many columns.
        QCOMPARE(legendlayout::columnsForWidth(entries, maxColumns, 2, 4, fittedSize.width()), got);
    }
}

void LegendTest::place_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRect>("expected");
    // Canvas (1, 1, 400, 300) as the widget's contents, border distance 10.
    const int rightBottom = Qt::AlignRight | Qt::AlignBottom;
    QTest::newRow("fits, right bottom") << QSize(100, 40) << rightBottom << QRect(292, 252, 100, 40);
    QTest::newRow("fits, left top") << QSize(100, 40) << int(Qt::AlignLeft | Qt::AlignTop)
                                    << QRect(11, 11, 100, 40);
    QTest::newRow("fits, centred") << QSize(100, 40) << int(Qt::AlignCenter) << QRect(152, 132, 100, 40);
    QTest::newRow("too wide, right") << QSize(420, 40) << rightBottom << QRect(11, 252, 420, 40);
    QTest::newRow("as wide as the room, right") << QSize(381, 40) << rightBottom << QRect(11, 252, 381, 40);
    QTest::newRow("as wide as the room, left") << QSize(381, 40) << int(Qt::AlignLeft | Qt::AlignBottom)
                                               << QRect(11, 252, 381, 40);
    QTest::newRow("as wide as the room, centred") << QSize(381, 40) << int(Qt::AlignCenter)
                                                  << QRect(11, 132, 381, 40);
    QTest::newRow("taller than the room") << QSize(100, 500) << rightBottom << QRect(292, 11, 100, 500);
}

void LegendTest::place()
{
    QFETCH(QSize, size);
    QFETCH(int, alignment);
    QFETCH(QRect, expected);
    const QRectF canvas(1, 1, 400, 300);
    QCOMPARE(legendlayout::place(size, Qt::Alignment(alignment), canvas, 10), expected);
    QCOMPARE(legendlayout::room(canvas, 10), QRect(QPoint(11, 11), QPoint(391, 291)));
}

void LegendTest::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");  // the line width is the width of this text
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lines");
    const QString rate = QStringLiteral("Gauge 1 @10.000000 l, Leakage Rate: 2.00E-04 mbar l/s");
    QTest::newRow("fits") << rate << rate << rate << 1;
    QTest::newRow("at blanks") << rate << QStringLiteral("Gauge 1 @10.000000 l, Le")
                               << QStringLiteral("Gauge 1 @10.000000 l,") << 3;
    QTest::newRow("long word") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << QStringLiteral("ABCDEFGHIJ")
                               << QStringLiteral("ABCDEFGHIJ") << 3;
    QTest::newRow("word after blank") << QStringLiteral("G ") + QString(20, QLatin1Char('A'))
                                      << QString(10, QLatin1Char('A')) << QStringLiteral("G") << 3;
    QTest::newRow("own line breaks") << QStringLiteral("one\ntwo") << QStringLiteral("one two three")
                                     << QStringLiteral("one") << 2;
}

void LegendTest::wrapText()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(QString, firstLine);
    QFETCH(int, lines);
    const QFont font;
    const QFontMetricsF fm(font);
    const int width = qCeil(fm.horizontalAdvance(widthOf));
    const QStringList got = legendlayout::wrapText(text, font, width).split(QLatin1Char('\n'));
    QCOMPARE(got.first(), firstLine);
    QCOMPARE(got.size(), lines);
    QString joined;
    for (const QString& line : got) {
        QVERIFY2(fm.horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY(!line.endsWith(QLatin1Char(' ')));
        joined += line;
    }
    // Nothing is lost but the blanks at the breaks.
    QString bare = text;
    bare.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    QCOMPARE(joined.remove(QLatin1Char(' ')), bare);
}

namespace
{
// Three curves, the first with a leakage-rate marking, shown in a yellow legend with a red
// frame and blue text; nothing else on the plot is yellow, red or blue.
struct LegendPlot
{
    explicit LegendPlot(const QString& title, int columns)
    {
        plot.setLegendColumns(columns);
        plot.setLegendBackgroundColor(QColor(255, 255, 0));
        plot.setLegendBorderColor(QColor(255, 0, 0));
        plot.setLegendTextColor(QColor(0, 0, 255));
        const QString names[3] = {title, QStringLiteral("B"), QStringLiteral("C")};
        for (int k = 0; k < 3; ++k) {
            curves[k] = std::make_unique<PlotCurve>(names[k]);
            curves[k]->setDataPointer(&channels[k].md);
            curves[k]->setColor(QColor(0, 120, 0));
            curves[k]->attachToPlot(&plot);
            for (int i = 0; i < 50; ++i)
                channels[k].add(i, 1e-3 * (1.0 + 0.01 * i * (k + 1)), 0, false);
            Q_EMIT channels[k].md.new_data_available();
        }
        curves[0]->setLeakageRate(QRectF(10.0, 1.1e-3, 30.0, 0.3e-3), 10.0);
        plot.setAxisScale(QwtPlot::xBottom, 0, 50);
        plot.setAxisScale(QwtPlot::yLeft, 5e-4, 5e-3);
        plot.updateLegend();
    }
    ~LegendPlot()
    {
        for (auto& c : curves)
            c->detachFromPlot();
    }

    TestUnits units;
    FakeChannel channels[3];
    Plot plot;
    std::unique_ptr<PlotCurve> curves[3];
};

// The plot drawn on the named device, `width` pixels (or millimetres of a page) wide.
QImage renderOn(Plot& plot, const QString& device, int width)
{
    // A printed page as the print dialog makes it.
    return renderOn(plot, device, QSize(width, 400), [width](QPrinter& printer) {
        printer.setPageSize(QPageSize(QSizeF(width, 120), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    });
}

bool yellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 90; }
bool red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }
bool blue(QRgb p) { return qBlue(p) > 120 && qBlue(p) - qRed(p) > 60 && qBlue(p) - qGreen(p) > 60; }

QRect boxOf(const QImage& img, bool (*is)(QRgb))
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (is(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int countOf(const QImage& img, const QRect& area, bool (*is)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += is(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Share of the pixels along one side of the box that have a red pixel within `reach` outside.
double framed(const QImage& img, const QRect& box, int reach, int dx, int dy)
{
    const bool vertical = dx != 0;
    const int from = vertical ? box.top() : box.left();
    const int to = vertical ? box.bottom() : box.right();
    int hits = 0;
    for (int i = from; i <= to; ++i) {
        for (int d = 1; d <= reach; ++d) {
            const int x = vertical ? (dx < 0 ? box.left() - d : box.right() + d) : i;
            const int y = vertical ? i : (dy < 0 ? box.top() - d : box.bottom() + d);
            if (img.valid(x, y) && red(img.pixel(x, y))) {
                ++hits;
                break;
            }
        }
    }
    return double(hits) / (to - from + 1);
}
}

void LegendTest::legendStaysWholeInCanvas_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("columns");
    const QString gauge = QStringLiteral("Pirani gauge on /dev/ttyUSB0, RS485 address 1, bake-out chamber");
    const QString word = QString(60, QLatin1Char('W'));
    struct Device { const char* name; int width; };
    // A window of the default size, a small one, pictures, a landscape A4 page and a small page.
    const Device devices[] = {{"canvas", 700}, {"canvas", 420}, {"image", 700}, {"image", 300},
                              {"pdf", 297}, {"pdf", 160}};
    for (const Device& d : devices) {
        for (int columns : {1, 3}) {
            const QByteArray tag = QByteArray(d.name) + ' ' + QByteArray::number(d.width) + ' '
                                   + QByteArray::number(columns) + " col";
            QTest::newRow((tag + " title").constData()) << d.name << d.width << gauge << columns;
            QTest::newRow((tag + " one word").constData()) << d.name << d.width << word << columns;
        }
    }
}

void LegendTest::legendStaysWholeInCanvas()
{
    QFETCH(QString, device);
    QFETCH(int, width);
    QFETCH(QString, title);
    QFETCH(int, columns);
    LegendPlot rig(title, columns);

    // The same legend where it has all the room it wants: every letter of it.
    const QImage wide = renderOn(rig.plot, device, device == QLatin1String("pdf") ? 900 : 2400);
    if (wide.isNull())
        QSKIP("no PDF rasteriser");
    const QRect wideBox = boxOf(wide, yellow);
    QVERIFY(!wideBox.isEmpty());
    const int letters = countOf(wide, wideBox, blue);
    QVERIFY(letters > 0);

    const QImage img = renderOn(rig.plot, device, width);
    const QRect box = boxOf(img, yellow);
    QVERIFY(!box.isEmpty());
    const QString where = QStringLiteral("legend at %1,%2 %3x%4 in %5x%6")
                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                              .arg(img.width()).arg(img.height());
    // Its frame is whole on every side: nothing of it is cut by the canvas edge.
    const int reach = device == QLatin1String("pdf") ? 4 : 2;
    for (const QPoint side : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        const double share = framed(img, box, reach, side.x(), side.y());
        QVERIFY2(share > 0.9, qPrintable(where + QStringLiteral(", side %1,%2 framed %3")
                                                    .arg(side.x()).arg(side.y()).arg(share)));
    }
    // And every letter is there, broken into lines where the canvas is too narrow.
    const int shown = countOf(img, box, blue);
    QVERIFY2(shown > 0.9 * letters && shown < 1.1 * letters,
             qPrintable(where + QStringLiteral(": %1 text pixels of %2").arg(shown).arg(letters)));
}

// The window's legend stays whole when it was last fitted elsewhere (a picture) or its font
// changed while the window keeps its size, so no new layout of the plot fits it again.
void LegendTest::legendRefitsWithoutNewLayout_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a wide picture taken") << "wide picture";
    QTest::newRow("the legend font enlarged") << "font";
}

void LegendTest::legendRefitsWithoutNewLayout()
{
    QFETCH(QString, change);
    const QString gauge = QStringLiteral("Pirani gauge on /dev/ttyUSB0, RS485 address 1, bake-out chamber");
    LegendPlot rig(gauge, 1);
    const QSize size(420, 400);
    renderOn(rig.plot, QStringLiteral("canvas"), size);

    if (change == QLatin1String("wide picture")) {
        renderOn(rig.plot, QStringLiteral("image"), QSize(2400, 400));
    } else {
        QFont font = rig.plot.getLegendFont();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        rig.plot.setLegendFont(font);
    }
    rig.plot.replot();
    const QImage img = rig.plot.canvas()->grab().toImage();
    const QRect box = boxOf(img, yellow);
    QVERIFY(!box.isEmpty());
    const QString where = QStringLiteral("legend at %1,%2 %3x%4 in %5x%6")
                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                              .arg(img.width()).arg(img.height());
    for (const QPoint side : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        const double share = framed(img, box, 2, side.x(), side.y());
        QVERIFY2(share > 0.9, qPrintable(where + QStringLiteral(", side %1,%2 framed %3")
                                                    .arg(side.x()).arg(side.y()).arg(share)));
    }
}

QTEST_MAIN(LegendTest)
#include "test_plot_legend.moc"
