/*
 * PlotPrint keeps the plots to print in PrivateData. plotPrint() and plotPreview() each run a
 * modal dialog, and both dialogs route to renderPlot(), which calls drawPage() to draw only the
 * first plot. drawPage() sets the margins, reads the page size, draws the footer, computes the
 * layout from the footer height, then draws a separator line and the plot. When either dialog
 * finishes, finished() is emitted so the owner can delete the object.
 */
#include "plotprint.h"

#include "exportgeometry.h"
#include "lmhelp.h"
#include "userprompt.h"

#include <QDate>
#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <qwt_plot.h>
#include <qwt_plot_renderer.h>
#include <qwt_text.h>

class PlotPrint::PrivateData
{
public:
    QList<QwtPlot*> plots;
    // The footer slots are left, centre and right; empty slots are skipped, and "[Date]" is
    // replaced by the current date when drawn.
    QStringList footerTexts{QString(), QString(), QStringLiteral("[Date]")};
    QFont textFont{QStringLiteral("Arial"), 12};
    // There is one font per footer slot, at the same index as footerTexts.
    QList<QFont> footerFonts{textFont, textFont, textFont};
    double pageWidthPx = 0;
    double pageHeightPx = 0;
    double pageWidthMm = 0;
};

PlotPrint::PlotPrint(QObject* parent) : QObject(parent), d_data(new PrivateData)
{
    if (!parent)
        qDebug() << Q_FUNC_INFO << "*parent==nullptr";
}

PlotPrint::~PlotPrint() = default;

void PlotPrint::plotPrint(QList<QwtPlot*> plots)
{
    if (plots.isEmpty() || !plots.first()) {
        qDebug() << Q_FUNC_INFO << "QList<QwtPlot *> empty";
        return;
    }
    d_data->plots = plots;
    // The dialog has no parent widget and blocks in exec(); QOverload picks the
    // accepted(QPrinter*) signal, which carries the printer to draw on.
    QPrintDialog dialog(static_cast<QWidget*>(nullptr));
    connect(&dialog, QOverload<QPrinter*>::of(&QPrintDialog::accepted), this, &PlotPrint::renderPlot);
    connect(&dialog, &QDialog::finished, this, &PlotPrint::plotPrintFinished);
    dialog.exec();
}

void PlotPrint::plotPreview(QList<QwtPlot*> plots)
{
    if (plots.isEmpty() || !plots.first()) {
        qDebug() << Q_FUNC_INFO << "QList<QwtPlot *> empty";
        return;
    }
    d_data->plots = plots;
    // The printer lives on the stack and outlives the preview only because exec() blocks until the
    // dialog closes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    previewDialog.reset(new QPrintPreviewDialog(&printer, nullptr));
    previewDialog->setWindowIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-PrintPreview.svg")));
    // Flags first: changing them afterwards would drop the maximised state.
    previewDialog->setWindowFlags(Qt::Window);
    previewDialog->setWindowState(Qt::WindowMaximized);
    // The preview emits paintRequested each time it must redraw, for example after the page setup
    // changes, so drawPage can run several times per preview.
    connect(previewDialog.get(), &QPrintPreviewDialog::paintRequested, this, &PlotPrint::renderPlot);
    connect(previewDialog.get(), &QDialog::finished, this, &PlotPrint::plotPrintFinished);
    previewDialog->installEventFilter(this);
    previewDialog->exec();
}

bool PlotPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == previewDialog.get() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        lmhelp::openHtml();
    // F1 opens the help but the key press is still passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

void PlotPrint::setPlots(const QList<QwtPlot*>& plots)
{
    d_data->plots = plots;
}

void PlotPrint::plotPrintFinished(int)
{
    Q_EMIT finished();
}

void PlotPrint::renderPlot(QPrinter* printer)
{
    drawPage(printer);
}

bool PlotPrint::drawPage(QPrinter* printer)
{
    if (!printer) {
        qDebug() << Q_FUNC_INFO << "*printer==nullptr";
        return false;
    }
    // Only the first plot is drawn, whatever the list holds.
    QwtPlot* plot = d_data->plots.isEmpty() ? nullptr : d_data->plots.first();
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "QList<QwtPlot *> empty";
        return false;
    }
    printer->setFontEmbeddingEnabled(true);
    printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    QPainter painter;
    if (!painter.begin(printer)) {
        qDebug() << Q_FUNC_INFO << "QPainter::begin(printer) failed";
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, tr("Print"),
                                     tr("Printing could not be started. Please check the printer "
                                        "and try again."));
        return false;
    }
    // The size is read after the margins are set, so the measured page follows them.
    updatePrinterSizeData(printer);
    painter.resetTransform();

    // The footer is drawn first because its height decides where the line and plot rect go.
    const int footer = renderFooter(painter);
    const exportgeometry::PrintPageLayout page = exportgeometry::printPageLayout(
        d_data->pageWidthPx, d_data->pageHeightPx, d_data->pageWidthMm, footer);

    QPen pen(QBrush(Qt::black, Qt::SolidPattern), page.penWidth, Qt::SolidLine, Qt::SquareCap,
             Qt::BevelJoin);
    painter.setPen(pen);
    painter.translate(0, page.lineY);
    painter.drawLine(0, 0, int(d_data->pageWidthPx), 0);
    // Translating back returns the painter to its origin before the plot is rendered.
    painter.translate(0, -page.lineY);

    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardTitle, plot->title().text().isEmpty());
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, false);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardFooter, plot->footer().text().isEmpty());

    QFont small = painter.font();
    small.setPointSize(6);
    // With a title, the axis titles are swapped for copies in textFont for this render and the
    // originals put back afterwards, so the plot on screen keeps its own fonts.
    if (plot->title().text().isEmpty()) {
        painter.setFont(small);
        renderer.render(plot, &painter, page.plotRect);
    } else {
        const QwtText left = plot->axisTitle(QwtPlot::yLeft);
        const QwtText bottom = plot->axisTitle(QwtPlot::xBottom);
        QwtText l = left;
        l.setFont(d_data->textFont);
        QwtText b = bottom;
        b.setFont(d_data->textFont);
        plot->setAxisTitle(QwtPlot::yLeft, l);
        plot->setAxisTitle(QwtPlot::xBottom, b);
        painter.setFont(small);
        renderer.render(plot, &painter, page.plotRect);
        plot->setAxisTitle(QwtPlot::xBottom, bottom);
        plot->setAxisTitle(QwtPlot::yLeft, left);
    }
    // The result of end() is returned, but renderPlot ignores it.
    return painter.end();
}

void PlotPrint::updatePrinterSizeData(QPrinter* printer)
{
    if (!printer) {
        qDebug() << Q_FUNC_INFO << "*printer==nullptr";
        return;
    }
    d_data->pageWidthPx = printer->width();
    d_data->pageHeightPx = printer->height();
    // Pixels divided by dots per inch give inches, times 25.4 give millimetres: 2800 px at 600 dpi
    // is about 4.67 in, or about 118.5 mm.
    d_data->pageWidthMm = d_data->pageWidthPx / printer->logicalDpiX() * 25.4;
}

int PlotPrint::renderFooter(QPainter& painter)
{
    painter.save();
    painter.resetTransform();
    // After resetTransform, window() is the whole paintable area in device units, so each slot is
    // laid against the page's bottom edge.
    const QRect area = painter.window();
    const Qt::Alignment align[3] = {Qt::AlignLeft | Qt::AlignBottom,
                                    Qt::AlignHCenter | Qt::AlignBottom,
                                    Qt::AlignRight | Qt::AlignBottom};
    int height = 0;
    for (int i = 0; i < 3; ++i) {
        const QString text = d_data->footerTexts.value(i);
        if (text.isEmpty())
            continue;
        painter.setFont(d_data->footerFonts.value(i));
        const QRect box = painter.boundingRect(area, Qt::TextJustificationForced | Qt::TextWordWrap, text);
        // The footer height is the tallest box among the non-empty slots, each wrapped to the full
        // width.
        height = qMax(height, box.height());
        painter.drawText(area, int(align[i]), replacePlaceholders(text));
    }
    painter.restore();
    return height;
}

QString PlotPrint::replacePlaceholders(QString text)
{
    if (text.contains(QLatin1String("[Date]")))
        text.replace(QLatin1String("[Date]"), QDate::currentDate().toString(Qt::ISODate));
    return text;
}
