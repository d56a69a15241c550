/*
 * Implements the prompt seam. instance() returns the services' prompt, or a function-local
 * message-box prompt when none is registered. The convenience ask() packs its arguments into a
 * Question and dispatches to the virtual ask(). MessageBoxPrompt shows real boxes and hands
 * notifications to the services' notifier.
 */
#include "userprompt.h"

#include "services.h"

#include <QDebug>

UserPrompt::~UserPrompt() = default;

UserPrompt* UserPrompt::instance()
{
    // A function-local static is built on the first call and lives until program exit, so the
    // pointer handed out stays valid.
    static MessageBoxPrompt fallback;
    UserPrompt* prompt = lmServices().userPrompt;
    return prompt ? prompt : &fallback;
}

void UserPrompt::forwardToNotifier(const QString& text, int kind, int displayTimeMs)
{
    const std::function<void(QString, int, int)> notifier = lmServices().notifier;
    if (notifier)
        notifier(text, kind, displayTimeMs);
    else
        qInfo().noquote() << "Notification:" << text;
}

QMessageBox::StandardButton UserPrompt::ask(QWidget* parent, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    Question q;
    q.title = title;
    q.text = text;
    q.buttons = buttons;
    q.defaultButton = defaultButton;
    // The call is virtual, so a subclass's ask() sees the packed question.
    return ask(parent, q);
}

QMessageBox::StandardButton MessageBoxPrompt::ask(QWidget* parent, const Question& question)
{
    QMessageBox box(question.icon, question.title, question.text, question.buttons, parent);
    box.setInformativeText(question.informativeText);
    // NoButton leaves the default choice to the box itself.
    if (question.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(question.defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void MessageBoxPrompt::tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    switch (icon) {
    case QMessageBox::Critical:
        QMessageBox::critical(parent, title, text);
        break;
    case QMessageBox::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    // Any other icon, Question and NoIcon included, is shown as an information box.
    default:
        QMessageBox::information(parent, title, text);
        break;
    }
}

void MessageBoxPrompt::notify(const QString& text, int kind, int displayTimeMs)
{
    forwardToNotifier(text, kind, displayTimeMs);
}
