#pragma once
// The export dialog of a measurement window: CSV, pixel image and vector graphics pages.

#include "exportcsvpage.h"
#include "exportpixelpage.h"
#include "exportvectorpage.h"

#include <QDialog>
#include <QString>
#include <memory>

class QAbstractButton;
class QwtPlot;
namespace Ui {
class ui_ExportPlot;
}

class ui_ExportPlot : public QDialog
{
    Q_OBJECT
public:
    ui_ExportPlot(QwtPlot* plot, QWidget* parent);
    ~ui_ExportPlot() override;

    bool exportCurrentPage();
    bool exportCSV();
    bool exportPixel();
    bool exportVector();
    QString getSaveFileName(QString formatText, QString suffix);

public Q_SLOTS:
    void buttonClicked(QAbstractButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Page>
    bool exportPage(Page& page, const QString& formatText, const QString& suffix);

    std::unique_ptr<Ui::ui_ExportPlot> ui;
    // Members of the dialog itself, placed into the tab layouts; destroyed before ~QWidget.
    ui_export_csv csvPage;
    ui_export_pixel pixelPage;
    ui_export_vector vectorPage;
    QwtPlot* plot;
    QString textExportSuccessful;
    QString textExportFailed;
};
