#include "userprompt.h"

#include "services.h"

#include <QDebug>

UserPrompt::~UserPrompt()
{
    Services& services = lmServices();
    if (services.userPrompt == this)
        services.userPrompt = nullptr;
}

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

QMessageBox::StandardButton RecordingUserPrompt::ask(QWidget*, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons,
                                                     QMessageBox::StandardButton defaultButton)
{
    calls.append({Ask, title, text, -1});
    return answers.isEmpty() ? defaultButton : answers.dequeue();
}

void RecordingUserPrompt::tell(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    calls.append({Tell, title, text, int(icon)});
}

void RecordingUserPrompt::notify(const QString& text, int kind, int)
{
    calls.append({Notify, QString(), text, kind});
}

bool RecordingUserPrompt::hasText(const QString& fragment) const
{
    for (const Call& c : calls)
        if (c.text.contains(fragment) || c.title.contains(fragment))
            return true;
    return false;
}
