#pragma once
// Opens the local user documentation (application directory + "/help/<language>/...", or the
// services' help folder), falling back to English. Every dialog's F1 key comes here; the
// services' help opener hands the file over.

#include <QString>

class QKeyEvent;

class lmhelp
{
public:
    lmhelp() = delete;

    // path is relative to the language folder and begins with "/".
    static void open(const QString& path);
    static void openHtml();
    static void openPdf();

    // The shared key handler of the dialogs: F1 opens the HTML help; every other key is swallowed
    // (accepted, not handed to the base class), so Escape and Return do nothing there.
    static void handleDialogKey(QKeyEvent* event);
};
