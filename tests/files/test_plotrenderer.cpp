// Plot renderer and the pixel and vector pages: sizes, resolution, fonts, every format read
// back by an independent reader, and the plot left as it was.

#include "exportfixture.h"
#include "exportgeometry.h"
#include "exportpixelpage.h"
#include "exportvectorpage.h"
#include "plotrenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSpinBox>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

class TestPlotRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometry_data();
    void geometry();
    void printLayoutAt600Dpi();

    void pixelDefaults();
    void pixelPresetKeepsOptions();
    void pixelFormatsReadBack_data();
    void pixelFormatsReadBack();
    void plotUnchangedAfterExport();
    void transparentRestoresCanvas();
    void vectorSvgViewBox();
    void vectorPdfNotBlank();
    void unsupportedFormatWritesNothing_data();
    void unsupportedFormatWritesNothing();
    void failedExportKeepsOldFile();
    void pagesWithoutPlotStoreNothing();
    void pageSettingsRoundTrip_data();
    void pageSettingsRoundTrip();
    void emptyTitleGivesDefaultDocumentTitle();

private:
    QTemporaryDir m_dir;
};

void TestPlotRenderer::geometry_data()
{
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("roundTripPx");
    QTest::addColumn<QString>("label");
    // 1024 px at 170 dpi is 1024 / 170 × 25.4 = 153.00 mm; the other labels follow the same way,
    // for example 1920 px gives 286.87 mm.
    QTest::newRow("1024 at 170") << 1024 << 170 << 1024 << "153.00mm";
    QTest::newRow("768 at 170") << 768 << 170 << 768 << "114.75mm";
    QTest::newRow("1920 at 170") << 1920 << 170 << 1920 << "286.87mm";
    QTest::newRow("1080 at 170") << 1080 << 170 << 1080 << "161.36mm";
    QTest::newRow("1023 at 300") << 1023 << 300 << 1023 << "86.61mm";
}

void TestPlotRenderer::geometry()
{
    QFETCH(int, px);
    QFETCH(int, dpi);
    QFETCH(int, roundTripPx);
    QFETCH(QString, label);
    const double mm = exportgeometry::mmFromPixels(px, dpi);
    // Pixels to millimetres and back, rounded, must give exactly the starting pixel count for each
    // row.
    QCOMPARE(exportgeometry::roundedPixels(QSizeF(exportgeometry::pixelsFromMm(mm, dpi), 1)).width(),
             roundTripPx);
    QCOMPARE(exportgeometry::outputSizeText(px, dpi, QLocale::c(), QStringLiteral("mm")), label);
    // 170 dpi is 170 / 0.0254 = 6692.9 dots per metre, rounded to 6693.
    QCOMPARE(exportgeometry::dotsPerMeter(170), 6693);
    QCOMPARE(exportgeometry::zoomFactor(QStringLiteral("svg")), 0.4);
    QCOMPARE(exportgeometry::zoomFactor(QStringLiteral("pdf")), 0.4);
    // The format match is case-sensitive: "PDF" gets the pixel-format factor of 1.1, not the
    // vector factor of 0.4.
    QCOMPARE(exportgeometry::zoomFactor(QStringLiteral("PDF")), 1.1);
    QCOMPARE(exportgeometry::zoomFactor(QStringLiteral("png")), 1.1);
    QCOMPARE(exportgeometry::imageFontPointSize(1024, 800, 9), 11);
    QCOMPARE(exportgeometry::imageFontPointSize(1920, 800, 9), 9);
    QCOMPARE(exportgeometry::vectorFontPointSize(QStringLiteral("svg"), 60, 200), 4);
    QCOMPARE(exportgeometry::vectorFontPointSize(QStringLiteral("pdf"), 224, 750), 6);
    QCOMPARE(exportgeometry::vectorFontPointSize(QStringLiteral("pdf"), 300, 1004), -1);
    QCOMPARE(exportgeometry::vectorFontPointSize(QStringLiteral("svg"), 224, 750), -1);
}

void TestPlotRenderer::printLayoutAt600Dpi()
{
    // A4 less 15 mm margins at 600 dpi: 180 mm = 4252 px wide.
    const double widthPx = 4252;
    // 4252 / 600 × 25.4 gives back the 180 mm printable width.
    const double widthMm = widthPx / 600 * 25.4;
    const auto l = exportgeometry::printPageLayout(widthPx, 6425, widthMm, 120);
    // 4252 px over 180 mm is about 23.6 px per mm, which must come out as 23.
    QCOMPARE(l.pxPerMm, 23);
    // 46 is 2 × pxPerMm, so the line sits 2 mm above the 120 px subtracted at the bottom; the plot
    // rectangle ends 115 px, 5 × pxPerMm, above the line.
    QCOMPARE(l.lineY, 6425 - 120 - 46);
    QCOMPARE(l.plotRect, QRect(0, 0, 4252, l.lineY - 115));
    // 0.5 mm at 600 dpi is 0.5 × 600 / 25.4 = 11.81 px.
    QVERIFY(qAbs(l.penWidth - 11.81) < 0.01);
}

void TestPlotRenderer::pixelDefaults()
{
    ExportFixture fx;
    ui_export_pixel page;
    // The default 1024 × 768 at 170 dpi is shown as 153.00 mm by 114.75 mm, formatted in the
    // current locale.
    QCOMPARE(page.findChild<QLabel*>("labelOutputWidthValue")->text(), QLocale().toString(153.0, 'f', 2) + "mm");
    QCOMPARE(page.findChild<QLabel*>("labelOutputHeightValue")->text(), QLocale().toString(114.75, 'f', 2) + "mm");
    QCOMPARE(page.getFormat(), QStringLiteral("png"));
    QCOMPARE(page.getFormatText(), QStringLiteral("PNG - Portable Network Graphics"));
    QVERIFY(page.findChild<QCheckBox*>("checkBoxPlotTitle")->isHidden());
    QVERIFY(!page.findChild<QCheckBox*>("checkBoxPlotFramed")->isHidden());

    page.setPlot(&fx.plot);
    const QString path = m_dir.filePath(QStringLiteral("default.png"));
    // The export writes PNG at 170 dpi, stored in the file as 6693 dots per metre, and saves the
    // page's size and format to the settings store.
    QVERIFY(page.exportToFile(path));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(1024, 768));
    QCOMPARE(image.dotsPerMeterX(), 6693);
    QCOMPARE(image.dotsPerMeterY(), 6693);
    QVERIFY(inkShare(image) > 0.005);
    QCOMPARE(fx.units.store.value("/Export/Pixel/Size/width").toInt(), 1024);
    QCOMPARE(fx.units.store.value("/Export/Pixel/Format/format").toString(), QStringLiteral("png"));
}

void TestPlotRenderer::pixelPresetKeepsOptions()
{
    ExportFixture fx;
    // The page accepts the stored 400 dpi into its settings, but the value stored after export is
    // 300.
    fx.units.store.setValue("/Export/Pixel/Size/dpi", 400);  // outside the box: clamped on export
    ui_export_pixel page;
    // Index 1 of the format box is jpg, the same order the read-back rows use.
    page.findChild<QComboBox*>("comboBoxFormat")->setCurrentIndex(1);
    page.findChild<QCheckBox*>("checkBoxOptionsAntiAlias")->setChecked(false);
    // The size preset changes only width and height; the chosen format and the cleared antialias
    // option must survive it.
    QTest::mouseClick(page.findChild<QPushButton*>("pushButton1920x1080"), Qt::LeftButton);
    const PixelExportSettings s = page.currentSettings();
    QCOMPARE(QSize(s.width, s.height), QSize(1920, 1080));
    QCOMPARE(s.format, QStringLiteral("jpg"));
    QVERIFY(!s.antialias);
    QCOMPARE(s.dpi, 400);
    page.setPlot(&fx.plot);
    QVERIFY(page.exportToFile(m_dir.filePath(QStringLiteral("preset.jpg"))));
    QCOMPARE(fx.units.store.value("/Export/Pixel/Size/dpi").toInt(), 300);
    QCOMPARE(QImageReader(m_dir.filePath(QStringLiteral("preset.jpg"))).size(), QSize(1920, 1080));
}

void TestPlotRenderer::pixelFormatsReadBack_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("bmp") << 0 << "bmp";
    QTest::newRow("jpg") << 1 << "jpg";
    QTest::newRow("png") << 2 << "png";
    QTest::newRow("tif") << 3 << "tif";
}

void TestPlotRenderer::pixelFormatsReadBack()
{
    QFETCH(int, index);
    QFETCH(QString, suffix);
    // TIFF needs an image plug-in, so its row skips when no TIFF writer is available.
    if (suffix == QLatin1String("tif") && !QImageWriter::supportedImageFormats().contains("tif"))
        QSKIP("the TIFF image plug-in (qt5-image-formats-plugins) is not installed");
    ExportFixture fx;
    ui_export_pixel page;
    page.findChild<QComboBox*>("comboBoxFormat")->setCurrentIndex(index);
    QCOMPARE(page.getFormat(), suffix);
    QTest::mouseClick(page.findChild<QPushButton*>("pushButton800x600"), Qt::LeftButton);
    page.setPlot(&fx.plot);
    const QString path = m_dir.filePath(QStringLiteral("plot.") + suffix);
    QVERIFY(page.exportToFile(path));
    QImageReader reader(path);
    // Reading by content instead of by suffix checks that the bytes really are the selected
    // format.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(800, 600));
    QVERIFY(inkShare(image) > 0.005);
}

void TestPlotRenderer::plotUnchangedAfterExport()
{
    ExportFixture fx;
    // Margins, antialias hints and canvas brush are recorded before exporting so any temporary
    // changes made by the renderers can be seen afterwards.
    QwtPlotLayout* layout = fx.plot.plotLayout();
    QList<int> canvasMargins;
    QList<int> scaleMargins;
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        canvasMargins << layout->canvasMargin(axis);
        scaleMargins << fx.plot.axisWidget(axis)->margin();
    }
    QList<bool> hints;
    for (QwtPlotItem* item : fx.plot.itemList())
        hints << item->testRenderHint(QwtPlotItem::RenderAntialiased);
    const QBrush canvasBrush = fx.plot.canvasBackground();

    // One render each in PNG, SVG and PDF with framed scales and no legend, then a pixel-page
    // export with antialiasing off; after all four the plot must match the recorded state.
    for (const QString& f : {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}) {
        PlotRenderer renderer;
        renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, true);
        renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, true);
        QVERIFY(renderer.renderDocument(&fx.plot, m_dir.filePath("same." + f), f, QSizeF(150, 100), 85));
    }
    ui_export_pixel page;
    page.findChild<QCheckBox*>("checkBoxOptionsAntiAlias")->setChecked(false);
    page.setPlot(&fx.plot);
    QVERIFY(page.exportToFile(m_dir.filePath(QStringLiteral("same2.png"))));

    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        QCOMPARE(layout->canvasMargin(axis), canvasMargins[axis]);
        QCOMPARE(fx.plot.axisWidget(axis)->margin(), scaleMargins[axis]);
    }
    QList<bool> after;
    for (QwtPlotItem* item : fx.plot.itemList())
        after << item->testRenderHint(QwtPlotItem::RenderAntialiased);
    QCOMPARE(after, hints);
    QCOMPARE(fx.plot.canvasBackground(), canvasBrush);
}

void TestPlotRenderer::transparentRestoresCanvas()
{
    ExportFixture fx;
    fx.units.store.setValue("/Export/Pixel/Option/transparent", true);
    ui_export_pixel page;
    page.setPlot(&fx.plot);
    QVERIFY(page.exportToFile(m_dir.filePath(QStringLiteral("transparent.png"))));
    // A transparent export must put the canvas back to solid white while keeping the transparent
    // option stored.
    QCOMPARE(fx.plot.canvasBackground(), QBrush(Qt::white, Qt::SolidPattern));
    QCOMPARE(fx.units.store.value("/Export/Pixel/Option/transparent").toBool(), true);
}

void TestPlotRenderer::vectorSvgViewBox()
{
    ExportFixture fx;
    ui_export_vector page;
    QCOMPARE(page.getFormat(), QStringLiteral("svg"));
    page.setPlot(&fx.plot);
    const QString path = m_dir.filePath(QStringLiteral("plot.svg"));
    QVERIFY(page.exportToFile(path));
    QSvgRenderer svg(path);
    QVERIFY(svg.isValid());
    const QRectF box = svg.viewBoxF();
    QCOMPARE(box.topLeft(), QPointF(0, 0));
    // The default 224 × 126 mm at 85 dpi gives a view box of about 749.6 × 421.7, which is why the
    // check image is 750 × 422.
    QVERIFY(qAbs(box.width() - 224 * 85 / 25.4) < 0.01);
    QVERIFY(qAbs(box.height() - 126 * 85 / 25.4) < 0.01);
    QImage image(750, 422, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    svg.render(&p);
    p.end();
    QVERIFY(inkShare(image) > 0.005);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The SVG document title is taken from the plot's title set by the fixture.
    QVERIFY(f.readAll().contains("<title>Chamber A</title>"));
    QCOMPARE(fx.units.store.value("/Export/Vector/Size/width").toInt(), 224);
}

void TestPlotRenderer::vectorPdfNotBlank()
{
    ExportFixture fx;
    ui_export_vector page;
    // Index 1 of the vector format box is pdf, and the preset sets 120 × 90 mm.
    page.findChild<QComboBox*>("comboBoxFormat")->setCurrentIndex(1);
    QTest::mouseClick(page.findChild<QPushButton*>("pushButton120x90"), Qt::LeftButton);
    QCOMPARE(page.getFormat(), QStringLiteral("pdf"));
    page.setPlot(&fx.plot);
    const QString path = m_dir.filePath(QStringLiteral("plot.pdf"));
    QVERIFY(page.exportToFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    const QImage image = rasterisePdf(path, 85, m_dir.filePath(QStringLiteral("plotpdf")));
    if (image.isNull())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    // 120 x 90 mm at 85 dpi.
    QVERIFY(qAbs(image.width() - 402) <= 1);
    QVERIFY(qAbs(image.height() - 301) <= 1);
    QVERIFY(inkShare(image) > 0.005);
}

void TestPlotRenderer::unsupportedFormatWritesNothing_data()
{
    QTest::addColumn<QString>("format");
    // Formats are matched case-sensitively, so "PNG" is refused like "ps" and an unknown suffix.
    QTest::newRow("upper-case PNG") << "PNG";
    QTest::newRow("ps") << "ps";
    QTest::newRow("unknown") << "xyz";
}

void TestPlotRenderer::unsupportedFormatWritesNothing()
{
    QFETCH(QString, format);
    ExportFixture fx;
    PlotRenderer renderer;
    const QString path = m_dir.filePath(QStringLiteral("nothing.") + format);
    QVERIFY(!renderer.renderDocument(&fx.plot, path, format, QSizeF(100, 80), 85));
    QVERIFY(!QFile::exists(path));
    // A supported format with zero width must also be refused before any file is created.
    QVERIFY(!renderer.renderDocument(&fx.plot, path, QStringLiteral("png"), QSizeF(0, 80), 85));
    QVERIFY(!QFile::exists(path));
    // The pattern also catches hidden or temporary files that a partial write could leave next to
    // the target.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*nothing*")}, QDir::Files | QDir::Hidden).size(), 0);
}

void TestPlotRenderer::failedExportKeepsOldFile()
{
    // A zero width writes nothing: the old file must not count as the new export.
    ExportFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("old.png"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    // A stored width of 0 makes the page's export fail, and the existing file must keep its old
    // bytes.
    fx.units.store.setValue("/Export/Pixel/Size/width", 0);
    ui_export_pixel page;
    page.setPlot(&fx.plot);
    QVERIFY(!page.exportToFile(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents"));
    f.close();
    // A successful export replaces it.
    page.findChild<QSpinBox*>("spinBoxWidth")->setValue(300);
    QVERIFY(page.exportToFile(path));
    // Only the width was changed, so the height stays at the default 768.
    QCOMPARE(QImageReader(path).size(), QSize(300, 768));
}

void TestPlotRenderer::pagesWithoutPlotStoreNothing()
{
    ExportFixture fx;
    ui_export_pixel pixel;
    ui_export_vector vector;
    pixel.setPlot(nullptr);
    vector.setPlot(nullptr);
    QVERIFY(!pixel.exportToFile(m_dir.filePath(QStringLiteral("np.png"))));
    QVERIFY(!vector.exportToFile(m_dir.filePath(QStringLiteral("np.svg"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("np.png"))));
    // With no plot, neither page may write any setting whose key contains "Export".
    QVERIFY(fx.units.store.allKeys().filter(QStringLiteral("Export")).isEmpty());
}

void TestPlotRenderer::pageSettingsRoundTrip_data()
{
    QTest::addColumn<bool>("vector");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("builtIn");
    const auto row = [](bool vector, const char* part, const QVariant& stored, const QVariant& builtIn) {
        const QString key = QLatin1String(vector ? "/Export/Vector/" : "/Export/Pixel/") + QLatin1String(part);
        QTest::newRow(qPrintable(key)) << vector << key << stored << builtIn;
    };
    // Each row gives a stored value different from the built-in one, so a lost or never-reset
    // setting shows up; the vector page has no dpi or option rows.
    row(false, "Format/format", QStringLiteral("jpg"), QStringLiteral("png"));
    row(false, "Size/width", 300, 1024);
    row(false, "Size/height", 200, 768);
    row(false, "Size/dpi", 100, 170);
    row(false, "Plot/title", false, true);
    row(false, "Plot/footer", false, true);
    row(false, "Plot/framed", false, true);
    row(false, "Option/antialias", false, true);
    row(false, "Option/transparent", true, false);
    row(true, "Format/format", QStringLiteral("pdf"), QStringLiteral("svg"));
    row(true, "Size/width", 100, 224);
    row(true, "Size/height", 80, 126);
    row(true, "Plot/title", false, true);
    row(true, "Plot/footer", false, true);
    row(true, "Plot/framed", false, true);
}

// Every setting of both image pages: loaded from the store, kept through an export, and back
// at its built-in value after Restore Defaults.
void TestPlotRenderer::pageSettingsRoundTrip()
{
    QFETCH(bool, vector);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, builtIn);
    ExportFixture fx;
    fx.units.store.setValue(key, stored);
    // Both page types are driven through the shared ImageExportPage interface.
    std::unique_ptr<ImageExportPage> page;
    if (vector)
        page.reset(new ui_export_vector);
    else
        page.reset(new ui_export_pixel);
    page->setPlot(&fx.plot);
    const QString path = m_dir.filePath(QStringLiteral("roundtrip"));
    QVERIFY(page->exportToFile(path));
    // The first export must keep the value loaded from the store; after restoreDefaults the second
    // export must write the built-in value.
    QCOMPARE(fx.units.store.value(key), stored);
    page->restoreDefaults();
    QVERIFY(page->exportToFile(path));
    QCOMPARE(fx.units.store.value(key), builtIn);
}

void TestPlotRenderer::emptyTitleGivesDefaultDocumentTitle()
{
    ExportFixture fx;
    // An empty plot title must fall back to the default SVG document title "Plot Document".
    fx.plot.setTitle(QString());
    PlotRenderer renderer;
    const QString path = m_dir.filePath(QStringLiteral("untitled.svg"));
    QVERIFY(renderer.renderDocument(&fx.plot, path, QStringLiteral("svg"), QSizeF(50, 40), 85));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("<title>Plot Document</title>"));
}

QTEST_MAIN(TestPlotRenderer)
#include "test_plotrenderer.moc"
