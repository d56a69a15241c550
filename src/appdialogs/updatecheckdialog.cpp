/*
 * Shows the wait of an update check in a small dialog, or runs the check without one, and hands
 * its single outcome to the caller. The dialog takes the checker as a child and turns each of its
 * three outcome signals into the dialog's own signal, emitted only after the dialog has been
 * accepted. Any way of closing the dialog ends in endCheck, which destroys the checker, so no
 * answer follows a cancel. startUpdateCheck either connects the checker straight to the caller's
 * answers or opens a self-deleting dialog and forwards its signals; either way the window is the
 * owner.
 */
#include "updatecheckdialog.h"

#include "updatechecker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

updateCheckDialog::updateCheckDialog(updateChecker* check, QWidget* parent) : QDialog(parent), checker(check)
{
    setObjectName(QStringLiteral("updateCheckDialog"));
    setWindowTitle(tr("Update Check"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Checking for updates..."), this));
    auto* busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar show a moving busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(busy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every way of closing (Cancel, Escape, the window's close button) ends in finished().
    connect(this, &QDialog::finished, this, &updateCheckDialog::endCheck);
    if (!checker)
        return;
    // From here the dialog owns the checker, so the checker is destroyed at the latest together
    // with the dialog.
    checker->setParent(this);
    // Every outcome goes through finish, which nulls the checker, so only the first outcome that
    // arrives is passed on.
    connect(checker, &updateChecker::newUpdateAvailable, this,
            [this](const QUrl& url) { finish([this, url] { Q_EMIT newUpdateAvailable(url); }); });
    connect(checker, &updateChecker::noUpdateAvailable, this,
            [this] { finish([this] { Q_EMIT noUpdateAvailable(); }); });
    connect(checker, &updateChecker::error, this, [this] { finish([this] { Q_EMIT error(); }); });
}

// The order matters: disconnecting first stops a second outcome from coming back in. deleteLater
// is used because this runs inside the checker's own signal. accept() closes the dialog before
// report() emits, so the caller's answer runs with the dialog already closed.
void updateCheckDialog::finish(const std::function<void()>& report)
{
    if (!checker)
        return;
    checker->disconnect(this);
    checker->deleteLater();
    checker = nullptr;
    accept();
    report();
}

// After finish has run the pointer is null, and the QPointer is also null if the checker was
// destroyed elsewhere; in both cases this deletes nothing.
void updateCheckDialog::endCheck()
{
    // Deleting the checker aborts its request, so the server is left at once and no answer follows.
    delete checker.data();
}

void startUpdateCheck(updateChecker* checker, QWidget* window, bool showProgress, const updateCheckAnswers& answers)
{
    // Skips an answer that is not set, so a caller may leave any of the three empty.
    auto call = [](const auto& answer, auto... args) {
        if (answer)
            answer(args...);
    };
    if (!showProgress) {
        // Parented to the window, the checker dies with it, and with it the three connections
        // below, whose context is the checker.
        checker->setParent(window);
        // The [=] captures copy the answers, so the caller's struct may be gone before the reply
        // arrives. Each handler frees the checker after the event loop runs again and then calls
        // the answer.
        QObject::connect(checker, &updateChecker::newUpdateAvailable, checker, [=](const QUrl& url) {
            checker->deleteLater();
            call(answers.newUpdate, url);
        });
        QObject::connect(checker, &updateChecker::noUpdateAvailable, checker, [=] {
            checker->deleteLater();
            call(answers.noUpdate);
        });
        QObject::connect(checker, &updateChecker::error, checker, [=] {
            checker->deleteLater();
            call(answers.error);
        });
        return;
    }
    auto* dialog = new updateCheckDialog(checker, window);
    // The dialog deletes itself once it is closed, whether by an answer or by Cancel.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the dialog as context, these forwarding connections disappear together with it.
    QObject::connect(dialog, &updateCheckDialog::newUpdateAvailable, dialog,
                     [=](const QUrl& url) { call(answers.newUpdate, url); });
    QObject::connect(dialog, &updateCheckDialog::noUpdateAvailable, dialog, [=] { call(answers.noUpdate); });
    QObject::connect(dialog, &updateCheckDialog::error, dialog, [=] { call(answers.error); });
    // open() shows the dialog window-modal and returns at once, so the check runs on in the event
    // loop.
    dialog->open();
}
