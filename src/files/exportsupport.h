#pragma once
// Small seams shared by the export pages, the export dialog and printing: the What's This
// text, the help page and the save-file dialog (replaceable in tests).

#include <QString>
#include <functional>

class QFileDialog;

namespace exportsupport {

// "<html><head/><body><p><b>title</b><br/>text</p>" (the body is left open).
QString whatsThisHtml(const QString& title, const QString& text);

// Opens the help index; the program may route this to its own help.
void openHelp();
void setHelpHandler(std::function<void()> handler);

// Runs a prepared save dialog modally; true when the user accepted it. Tests install a
// runner that fills in the dialog instead of showing it.
using SaveDialogRunner = std::function<bool(QFileDialog& dialog)>;
bool runSaveDialog(QFileDialog& dialog);
void setSaveDialogRunner(SaveDialogRunner runner);

}  // namespace exportsupport
