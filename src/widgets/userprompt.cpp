#include "userprompt.h"

#include <QDebug>

namespace {
UserPrompt* g_prompt = nullptr;
std::function<void(QString, int, int)>& notifierSlot()
{
    static std::function<void(QString, int, int)> fn;
    return fn;
}
}  // namespace

UserPrompt::~UserPrompt()
{
    if (g_prompt == this)
        g_prompt = nullptr;
}

UserPrompt* UserPrompt::instance()
{
    static MessageBoxPrompt fallback;
    return g_prompt ? g_prompt : &fallback;
}

void UserPrompt::setInstance(UserPrompt* prompt)
{
    g_prompt = prompt;
}

void UserPrompt::setNotifier(std::function<void(QString, int, int)> notifier)
{
    notifierSlot() = std::move(notifier);
}

void UserPrompt::forwardToNotifier(const QString& text, int kind, int displayTimeMs)
{
    if (notifierSlot())
        notifierSlot()(text, kind, displayTimeMs);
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
