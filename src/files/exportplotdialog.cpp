/*
 * Builds the modal export dialog that holds the CSV, pixel and vector pages as tabs. The Export
 * button leads to exportCurrentPage, which picks the page by tab index, asks for a file name,
 * gives the page the plot and lets it write the file. It then shows a success or failure notice
 * and closes the dialog only on success. Restore Defaults resets all three pages, and the folder
 * last saved into is kept under "/Export/lastdir".
 */
#include "exportplotdialog.h"

#include "fileprompt.h"
#include "lmhelp.h"
#include "services.h"
#include "ui_ui_ExportPlot.h"
#include "userprompt.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>

ui_ExportPlot::ui_ExportPlot(QwtPlot* plotptr, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_ExportPlot), csvPage(nullptr), pixelPage(nullptr),
      vectorPage(nullptr), plot(plotptr)
{
    ui->setupUi(this);
    setModal(true);
    setWindowTitle(tr("Export"));
    setWindowIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Export.svg")));
    // A null plot is only logged here; exportCurrentPage then refuses every export.
    if (!plotptr)
        qDebug() << Q_FUNC_INFO << "*ptr==nullptr";

    ui->verticalLayoutCSV->addWidget(&csvPage);
    ui->verticalLayoutPixel->addWidget(&pixelPage);
    ui->verticalLayoutVector->addWidget(&vectorPage);
    // Tab order has to match the indices in exportCurrentPage: 0 CSV, 1 pixel, 2 vector.
    ui->tabWidget->setCurrentIndex(0);

    textExportSuccessful = tr("Export successful");
    textExportFailed = tr("Export failed");

    auto* exportButton = new QPushButton(tr("Export"), this);
    // The button is not a standard one, so standardButton reports NoButton for it, and this
    // property tells buttonClicked which action it is.
    exportButton->setProperty("ActionRole", 0);
    exportButton->setDefault(true);
    ui->buttonBox->addButton(exportButton, QDialogButtonBox::ActionRole);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_ExportPlot::buttonClicked);
}

ui_ExportPlot::~ui_ExportPlot() = default;

void ui_ExportPlot::buttonClicked(QAbstractButton* button)
{
    const QDialogButtonBox::StandardButton which = ui->buttonBox->standardButton(button);
    switch (which) {
    case QDialogButtonBox::Cancel:
        break;
    case QDialogButtonBox::RestoreDefaults:
        csvPage.restoreDefaults();
        pixelPage.restoreDefaults();
        vectorPage.restoreDefaults();
        break;
    case QDialogButtonBox::NoButton: {
        const int role = button->property("ActionRole").toInt();
        if (role == 0) {
            // A failed export or a cancelled file choice leaves the dialog open.
            if (exportCurrentPage())
                accept();
        } else {
            qDebug() << Q_FUNC_INFO << role << "property not handled";
        }
        break;
    }
    default:
        qDebug() << Q_FUNC_INFO << which << "button not handled";
        break;
    }
}

bool ui_ExportPlot::exportCurrentPage()
{
    if (!plot)
        return false;
    // A tab index other than 0, 1 or 2 exports nothing.
    switch (ui->tabWidget->currentIndex()) {
    case 0:
        return exportCSV();
    case 1:
        return exportPixel();
    case 2:
        return exportVector();
    default:
        return false;
    }
}

template <typename Page>
bool ui_ExportPlot::exportPage(Page& page, const QString& formatText, const QString& suffix)
{
    const QString fileName = getSaveFileName(formatText, suffix);
    // An empty name means the choice was cancelled; no file is written and no notice is shown.
    if (fileName.isEmpty())
        return false;
    // The plot is handed over before each export, because the pages refuse to export without one.
    page.setPlot(plot);
    const bool ok = page.exportToFile(fileName);
    UserPrompt::instance()->notify(ok ? textExportSuccessful : textExportFailed,
                                   ok ? UserPrompt::Ok : UserPrompt::Error, 3000);
    return ok;
}

bool ui_ExportPlot::exportCSV()
{
    return exportPage(csvPage, tr("CSV - Comma Separated Values"), QStringLiteral("csv"));
}

bool ui_ExportPlot::exportPixel()
{
    // The suffix comes from the page's record and the label from the box's current text, for
    // example the filter "PNG - Portable Network Graphics (*.png)".
    const QString suffix = pixelPage.getFormat();
    return exportPage(pixelPage, pixelPage.getFormatText(), suffix);
}

bool ui_ExportPlot::exportVector()
{
    const QString suffix = vectorPage.getFormat();
    return exportPage(vectorPage, vectorPage.getFormatText(), suffix);
}

QString ui_ExportPlot::getSaveFileName(QString formatText, QString suffix)
{
    QSettings* settings = lmServices().userSettings();
    const QString start =
        FilePrompt::startFolder(settings ? settings->value(QStringLiteral("/Export/lastdir")).toString() : QString());
    const QString filter = QStringLiteral("%1 (*.%2)").arg(formatText, suffix);

    QString chosen;
    QString folder;
    // The real file dialog is used only when the file prompt in place is a FileDialogPrompt; any
    // other prompt is asked through saveFileName.
    if (dynamic_cast<FileDialogPrompt*>(FilePrompt::instance())) {
        // The real dialog: it appends the suffix itself and asks before overwriting.
        QFileDialog dialog(nullptr, QString(), QString(), QString());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Turning the option off keeps the overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setDefaultSuffix(suffix);
        dialog.setDirectory(start);
        dialog.setNameFilter(filter);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        chosen = dialog.selectedFiles().value(0);
        // The folder the dialog was showing when it was accepted, which is stored as the next
        // start folder.
        folder = dialog.directory().path();
    } else {
        chosen = FilePrompt::instance()->saveFileName(nullptr, QString(), start, filter);
        // A suffix is added only when the name has none: "data" becomes "data.csv", while
        // "data.txt" stays as it is.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + suffix;
        folder = QFileInfo(chosen).absolutePath();
    }
    if (chosen.isEmpty())
        return QString();
    // The folder is stored only after a name was chosen; a cancelled choice leaves the last one
    // unchanged.
    if (QSettings* after = lmServices().userSettings())
        after->setValue(QStringLiteral("/Export/lastdir"), folder);
    return chosen;
}

void ui_ExportPlot::keyPressEvent(QKeyEvent* event)
{
    // Only F1 does something: Escape and Return must not close the dialog or export.
    lmhelp::handleDialogKey(event);
}
