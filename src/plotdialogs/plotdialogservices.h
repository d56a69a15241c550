#pragma once
// What the plot and curve dialogs need from outside: colour and font choosers (a seam so
// tests never block on a modal chooser; tests/support has a scripted one), the help on F1,
// and the start-up hook that lets a plot open the axis range dialog.

#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QString>
#include <functional>

class QWidget;
class QKeyEvent;

class PlotDialogChooser
{
public:
    virtual ~PlotDialogChooser();
    // Each returns true and updates its argument when the user accepted a choice.
    virtual bool chooseColor(QColor& color, QWidget* parent, const QString& title,
                             QColorDialog::ColorDialogOptions options) = 0;
    virtual bool chooseFont(QFont& font, QWidget* parent) = 0;

    // The services' chooser; never null: the standard Qt choosers when none is set.
    static PlotDialogChooser* instance();
};

namespace plotdialogs {

// Opens the HTML manual through the program's help lookup unless a test installed another opener.
void openHelp();
void setHelpOpener(std::function<void()> opener);

// The dialogs' shared key handling: F1 opens the help, every other key is swallowed so
// Escape never throws edits away and Return never presses a default button by surprise.
void handleDialogKey(QKeyEvent* event);

} // namespace plotdialogs
