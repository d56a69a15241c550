#include "userprompt.h"

#include "services.h"

#include <QDebug>

UserPrompt::~UserPrompt() = default;

UserPrompt* UserPrompt::instance()
{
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

QMessageBox::StandardButton MessageBoxPrompt::ask(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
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
    default:
        QMessageBox::information(parent, title, text);
        break;
    }
}

void MessageBoxPrompt::notify(const QString& text, int kind, int displayTimeMs)
{
    forwardToNotifier(text, kind, displayTimeMs);
}
