#pragma once
// One seam for every modal question, message box and pop-up notification, so that lower layers
// never include the main window and tests never block on a dialog (tests/support has a
// recording one).

#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <functional>

class UserPrompt
{
public:
    enum Kind { Ok = 0, Error = 1, Warning = 2, Info = 3 };

    // A modal question as the user sees it: the box's kind (its icon), its text and, below it, an
    // informative text, and the buttons offered.
    struct Question
    {
        QMessageBox::Icon icon = QMessageBox::Question;
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    virtual ~UserPrompt();

    virtual QMessageBox::StandardButton ask(QWidget* parent, const Question& question) = 0;
    // A question box with a single text.
    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    virtual void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) = 0;
    virtual void notify(const QString& text, int kind, int displayTimeMs) = 0;

    // The services' prompt; never null: falls back to the message-box implementation.
    static UserPrompt* instance();

protected:
    // To the services' notifier (the main window's pop-ups); without one it is only logged.
    static void forwardToNotifier(const QString& text, int kind, int displayTimeMs);
};

// Shows real message boxes.
class MessageBoxPrompt : public UserPrompt
{
public:
    using UserPrompt::ask;
    QMessageBox::StandardButton ask(QWidget* parent, const Question& question) override;
    void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) override;
    void notify(const QString& text, int kind, int displayTimeMs) override;
};
