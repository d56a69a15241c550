/*
 * Supplies the dialogs' colour and font choosers, the help opener and the shared key handling.
 * instance returns the services' chooser when one is set and a file-local standard chooser
 * otherwise. The help opener is a replaceable function, with the program's HTML help as the
 * fallback.
 */
#include "plotdialogservices.h"

#include "lmhelp.h"

#include "plotdialogs.h"

#include "plot.h"
#include "services.h"
#include "settingsmanager.h"
#include "axisrangedialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

namespace {

class StandardChooser : public PlotDialogChooser
{
public:
    bool chooseColor(QColor& color, QWidget* parent, const QString& title,
                     QColorDialog::ColorDialogOptions options) override
    {
        const QColor c = QColorDialog::getColor(color, parent, title, options);
        // QColorDialog::getColor reports a cancel as an invalid colour; color then stays
        // unchanged.
        if (!c.isValid())
            return false;
        color = c;
        return true;
    }
    bool chooseFont(QFont& font, QWidget* parent) override
    {
        QFontDialog dialog(parent);
        dialog.setCurrentFont(font);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        font = dialog.selectedFont();
        return true;
    }
};

StandardChooser s_standard;
std::function<void()> s_helpOpener;

} // namespace

PlotDialogChooser::~PlotDialogChooser() = default;

PlotDialogChooser* PlotDialogChooser::instance()
{
    PlotDialogChooser* chooser = lmServices().plotDialogChooser;
    return chooser ? chooser : &s_standard;
}

namespace plotdialogs {

void openHelp()
{
    if (s_helpOpener)
        s_helpOpener();
    else
        lmhelp::openHtml();
}

void setHelpOpener(std::function<void()> opener)
{
    s_helpOpener = std::move(opener);
}

void handleDialogKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        openHelp();
    // Every key is accepted, so no key event goes on to the dialog's default handling.
    event->accept();
}

int runAxisDialog(Plot* plot, double factor)
{
    // Owned by the plot alone: a plot that goes while the dialog is open (its window closed)
    // takes the dialog with it, and nothing here deletes it a second time.
    QPointer<ui_plotaxes> dialog = new ui_plotaxes(plot);
    dialog->setScaleFactor(factor);
    dialog->setPlot(plot);
    const int result = dialog->exec();
    // A null pointer here means the plot, and the dialog with it, was destroyed during exec; the
    // result is then reported as Rejected.
    if (!dialog)
        return QDialog::Rejected;
    delete dialog.data();
    return result;
}

} // namespace plotdialogs
