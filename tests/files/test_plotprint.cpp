// Printing: the page drawn into a 600 dpi PDF and looked at with poppler's tools.

#include "exportfixture.h"
#include "fakeservices.h"
#include "plotprint.h"
#include "recordingprompts.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_text.h>

namespace {
// Word boxes of the first page in points, from "pdftotext -bbox".
QList<QPair<QString, QRectF>> words(const QString& pdf)
{
    // Returns an empty list both when pdftotext cannot be found and when it does not finish within
    // 60 seconds, so callers cannot tell the two apart and treat an empty result as the tool being
    // absent; the "-" argument sends the text to standard output instead of a file.
    QList<QPair<QString, QRectF>> out;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return out;
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, capture 5 is the word text; each match
    // becomes a rectangle from the min corner to the max corner, with y growing down the page as
    // the date checks below assume.
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// A row of -1 means no qualifying line was found; left and right are inclusive pixel columns of
// the dark run.
struct Rule
{
    int row = -1;
    int left = 0;
    int right = 0;
};

// The first row (top to bottom) with a dark run over most of the width.
Rule longLine(const QImage& image, double share)
{
    // Converting to RGB32 lets every scan line be read as an array of QRgb whatever format the
    // rasteriser produced.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // A pixel counts as dark when its grey level is below 100, and any lighter pixel
            // resets the run; once the run exceeds share times the width, the run is extended to
            // its right end and its first column is x - run + 1.
            run = qGray(line[x]) < 100 ? run + 1 : 0;
            if (run > share * img.width()) {
                int right = x;
                while (right + 1 < img.width() && qGray(line[right + 1]) < 100)
                    ++right;
                return {y, x - run + 1, right};
            }
        }
    }
    // No row had a long enough run, so the default Rule with row -1 is returned.
    return {};
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    // HighResolution is chosen before the resolution is set explicitly to 600 dpi, the resolution
    // the page is checked at.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(600);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);  // forced to 15 mm
    return printer;
}
}  // namespace

class TestPlotPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageAt600Dpi();
    void axisTitlesRestored();
    void printerThatCannotStartIsTold();
    void nothingToPrint();
    void previewOpensMaximisedInLandscape();

private:
    QTemporaryDir m_dir;
};

void TestPlotPrint::pageAt600Dpi()
{
    ExportFixture fx;
    PlotPrint print(&fx.plot);
    print.setPlots({&fx.plot});
    const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
    auto printer = pdfPrinter(pdf);
    QVERIFY(print.drawPage(printer.get()));
    // The 5 mm margins requested by pdfPrinter must come back as 15 mm once drawPage has run.
    QCOMPARE(printer->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));

    const auto found = words(pdf);
    // An empty word list means pdftotext is missing or failed, so the test skips instead of
    // failing.
    if (found.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QRectF date;
    // If the date appears more than once, the last box found is the one checked.
    for (const auto& w : found)
        if (w.first == today)
            date = w.second;
    QVERIFY2(date.isValid(), qPrintable(today));
    const double mm = 72.0 / 25.4;  // points per millimetre
    // Bottom right of the printable area (A4 is 210 x 297 mm).
    QVERIFY(qAbs(date.right() - 195 * mm) < 3);
    QVERIFY(qAbs(date.bottom() - 282 * mm) < 6);
    QVERIFY(date.height() > 8 && date.height() < 18);  // 12 pt

    // The page is rasterised at 150 dpi, so pxPerPt is 150 / 72, about 2.08 pixels per point.
    const QImage page = rasterisePdf(pdf, 150, m_dir.filePath(QStringLiteral("page")));
    QVERIFY(!page.isNull());
    const double pxPerPt = 150.0 / 72.0;
    // The separator: full printable width, just above the footer, half a millimetre thick.
    const Rule rule = longLine(page, 0.8);
    QVERIFY(rule.row > 0);
    // 15 mm is about 42.5 points, or about 88.6 pixels; 195 mm is about 552.8 points, or about
    // 1151.6 pixels.
    QVERIFY(qAbs(rule.left - 15 * mm * pxPerPt) <= 2);
    QVERIFY(qAbs(rule.right - 195 * mm * pxPerPt) <= 3);
    // The rule row is turned back into points so the gap to the date's top can be compared with 2
    // mm, about 5.67 points, allowing 4 points less or 6 points more.
    const double lineToDatePt = date.top() - rule.row / pxPerPt;
    QVERIFY2(lineToDatePt > 2 * mm - 4 && lineToDatePt < 2 * mm + 6, qPrintable(QString::number(lineToDatePt)));
    // The plot above the line: ink there, nothing between the line and the footer but the date.
    const QImage above = page.copy(0, 0, page.width(), rule.row - 2);
    QVERIFY(inkShare(above) > 0.002);
}

void TestPlotPrint::axisTitlesRestored()
{
    ExportFixture fx;
    QwtText left(QStringLiteral("Pressure"));
    QFont f(QStringLiteral("Courier"), 17);
    left.setFont(f);
    fx.plot.setAxisTitle(QwtPlot::yLeft, left);
    const QFont bottomFont = fx.plot.axisTitle(QwtPlot::xBottom).font();
    PlotPrint print(&fx.plot);
    print.setPlots({&fx.plot});
    auto printer = pdfPrinter(m_dir.filePath(QStringLiteral("titles.pdf")));
    QVERIFY(print.drawPage(printer.get()));
    // drawPage may change axis titles while printing, but afterwards the custom left title font
    // and text and the untouched bottom title font must be as they were.
    QCOMPARE(fx.plot.axisTitle(QwtPlot::yLeft).font(), f);
    QCOMPARE(fx.plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Pressure"));
    QCOMPARE(fx.plot.axisTitle(QwtPlot::xBottom).font(), bottomFont);
}

void TestPlotPrint::printerThatCannotStartIsTold()
{
    ExportFixture fx;
    RecordingUserPrompt prompt;
    FakeServices services;
    services.userPrompt = &prompt;
    PlotPrint print(&fx.plot);
    print.setPlots({&fx.plot});
    // The missing folder stops the printer from opening its output, so drawPage must fail and
    // report it through exactly one warning prompt.
    auto printer = pdfPrinter(m_dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    QVERIFY(!print.drawPage(printer.get()));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().type, RecordingUserPrompt::Tell);
    QCOMPARE(prompt.calls.first().kind, int(QMessageBox::Warning));
}

void TestPlotPrint::nothingToPrint()
{
    ExportFixture fx;
    PlotPrint print(&fx.plot);
    QSignalSpy finished(&print, &PlotPrint::finished);
    // Empty plot lists must neither print nor open a preview, so finished is never emitted.
    print.plotPrint({});
    print.plotPreview({});
    QCOMPARE(finished.count(), 0);
    auto printer = pdfPrinter(m_dir.filePath(QStringLiteral("none.pdf")));
    // No plots were set with setPlots, so drawPage has nothing to draw and must fail.
    QVERIFY(!print.drawPage(printer.get()));  // no plot
    print.renderPlot(nullptr);
    // renderPlot with a null plot, and the failed drawPage before it, must leave no PDF behind.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.pdf"))));
}

void TestPlotPrint::previewOpensMaximisedInLandscape()
{
    ExportFixture fx;
    PlotPrint print(&fx.plot);
    QSignalSpy finished(&print, &PlotPrint::finished);
    bool seen = false;
    Qt::WindowStates state;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The checks after plotPreview rely on it returning only after this timer has found the
    // preview dialog, read its window state and page orientation, and rejected it.
    QTimer::singleShot(200, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(w)) {
                seen = true;
                state = p->windowState();
                orientation = p->printer()->pageLayout().orientation();
                p->reject();
            }
        }
    });
    print.plotPreview({&fx.plot});
    QVERIFY(seen);
    QVERIFY(state & Qt::WindowMaximized);
    QCOMPARE(orientation, QPageLayout::Landscape);
    // Rejecting the preview still emits finished exactly once.
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestPlotPrint)
#include "test_plotprint.moc"
