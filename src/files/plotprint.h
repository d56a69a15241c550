#pragma once
// Prints the first plot of a list on one page (plot, separator line, footer with the date),
// through the print dialog or a print preview.

#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QwtPlot;

class PlotPrint : public QObject
{
    Q_OBJECT
public:
    explicit PlotPrint(QObject* parent);
    ~PlotPrint() override;

    void plotPrint(QList<QwtPlot*> plots);
    void plotPreview(QList<QwtPlot*> plots);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The plots the page is drawn from (plotPrint and plotPreview set them too).
    void setPlots(const QList<QwtPlot*>& plots);
    // Draws the page; false when nothing could be drawn (also told to the user).
    bool drawPage(QPrinter* printer);
    static QString replacePlaceholders(QString text);

Q_SIGNALS:
    void finished();

public Q_SLOTS:
    void renderPlot(QPrinter* printer = nullptr);
    void plotPrintFinished(int value);

private:
    void updatePrinterSizeData(QPrinter* printer);
    int renderFooter(QPainter& painter);

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
    // after d_data: the dialog goes first, while its slots could still run
    std::unique_ptr<QPrintPreviewDialog> previewDialog;
};
