#pragma once
// The wait of an update check the user asked for: a small dialog with Cancel while the list is
// fetched. Cancelling or closing it ends the check (its request is aborted) and nothing is
// reported afterwards.

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>

class updateChecker;

class updateCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // Takes the checker: it is destroyed with the dialog or as soon as the dialog is closed.
    explicit updateCheckDialog(updateChecker* checker, QWidget* parent = nullptr);

Q_SIGNALS:
    // The checker's outcome, after the dialog has closed.
    void newUpdateAvailable(QUrl url);
    void noUpdateAvailable();
    void error();

private:
    // Closes the dialog once the check has answered, then hands the answer on.
    void finish(const std::function<void()>& report);
    void endCheck();

    QPointer<updateChecker> checker;
};

// What the caller is told about one check; exactly one is called, in the GUI thread, unless the
// check was cancelled or its window is gone.
struct updateCheckAnswers
{
    std::function<void(QUrl)> newUpdate;
    std::function<void()> noUpdate;
    std::function<void()> error;
};

// Starts a check that belongs to `window`: closing the window (or the program) ends it. With
// showProgress the wait shows a window-modal updateCheckDialog the user can cancel.
void startUpdateCheck(updateChecker* checker, QWidget* window, bool showProgress, const updateCheckAnswers& answers);
