/*
 * Tests the user prompt and file prompt hooks: a recording prompt answering from a script, the
 * real message box showing what was asked, the notifier hook, the prompt being dropped when its
 * FakeServices scope ends, and the folder a file dialog starts in. Each test makes its own
 * FakeServices on the stack, sets only the hook it needs and clears it, or lets the scope clear
 * it, before returning. The real box blocks inside ask(), so a polling timer finds the visible
 * box, records what it shows and clicks it shut. startFolder is checked against a home folder of
 * the test's own, with a fresh one for every data row.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "fileprompt.h"
#include "recordingprompts.h"
#include "fakeservices.h"
#include "throwawayhome.h"

class UserPromptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One scripted answer: the first ask returns No from the queue, the second finds the queue
    // empty and gets its default Yes; the notify makes the third recorded call.
    void recordsAndAnswersFromScript()
    {
        RecordingUserPrompt rec;
        FakeServices services;
        services.userPrompt = &rec;
        rec.answers.enqueue(QMessageBox::No);
        QCOMPARE(UserPrompt::instance()->ask(nullptr, "T", "Save?", QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::Yes),
                 QMessageBox::No);
        // script exhausted: the default button answers
        QCOMPARE(UserPrompt::instance()->ask(nullptr, "T", "Again?", QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::Yes),
                 QMessageBox::Yes);
        UserPrompt::instance()->notify("found 2 gauges", UserPrompt::Info, 5000);
        QCOMPARE(rec.calls.size(), 3);
        QCOMPARE(rec.calls.at(2).type, RecordingUserPrompt::Notify);
        QCOMPARE(rec.calls.at(2).kind, int(UserPrompt::Info));
        QVERIFY(rec.hasText("gauges"));
        services.userPrompt = nullptr;
        QVERIFY(UserPrompt::instance() != &rec);
    }

    // The real box shows the question as asked: its kind, the informative text below the text,
    // and the default button that Enter takes.
    void messageBoxShowsWhatWasAsked_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("warning with informative text") << int(QMessageBox::Warning) << "Close anyway?" << int(QMessageBox::No);
        QTest::newRow("information") << int(QMessageBox::Information) << "" << int(QMessageBox::Yes);
        QTest::newRow("question") << int(QMessageBox::Question) << "" << int(QMessageBox::NoButton);
    }
    // While ask() waits for the box, the 10 ms timer keeps firing, so the lambda runs until a
    // visible QMessageBox appears among the top-level widgets.
    void messageBoxShowsWhatWasAsked()
    {
        QFETCH(int, icon);
        QFETCH(QString, informative);
        QFETCH(int, defaultButton);
        UserPrompt::Question q;
        q.icon = QMessageBox::Icon(icon);
        q.title = "Unsaved changes";
        q.text = "Some values have been changed.";
        q.informativeText = informative;
        q.defaultButton = QMessageBox::StandardButton(defaultButton);
        struct Seen
        {
            int icon = -1;
            QString title, text, informative;
            int defaultButton = -1;
        } seen;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                    box = b;
            if (!box)
                return;
            // Stopped before the click, so the timer does not go on polling once the box has
            // closed.
            poll.stop();
            seen = {int(box->icon()), box->windowTitle(), box->text(), box->informativeText(),
                    int(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton)};
            // Clicking Yes closes the box and makes ask() return Yes in every row.
            box->button(QMessageBox::Yes)->click();
        });
        poll.start();
        MessageBoxPrompt real;
        QCOMPARE(real.ask(nullptr, q), QMessageBox::Yes);
        QCOMPARE(seen.icon, icon);
        QCOMPARE(seen.title, q.title);
        QCOMPARE(seen.text, q.text);
        QCOMPARE(seen.informative, informative);
        // The "question" row sets no default, so whatever the box picks for itself is not
        // compared.
        if (defaultButton != QMessageBox::NoButton)
            QCOMPARE(seen.defaultButton, defaultButton);
    }

    void notifierReceivesPopups()
    {
        QString got;
        int gotKind = -1;
        FakeServices services;
        // The hook gets the text, the kind and a third number that this test ignores.
        services.notifier = [&](QString t, int k, int) { got = t; gotKind = k; };
        UserPrompt::instance()->notify("lost", UserPrompt::Warning, 100);
        QCOMPARE(got, QString("lost"));
        QCOMPARE(gotKind, int(UserPrompt::Warning));
        services.notifier = nullptr;
    }

    // A prompt is forgotten by whoever installed it, before it goes: here the test's scope.
    void promptForgottenWithItsScope()
    {
        // rec outlives the inner scope, so after that scope it can show whether anything still
        // reaches it.
        RecordingUserPrompt rec;
        {
            FakeServices services;
            services.userPrompt = &rec;
            QCOMPARE(UserPrompt::instance(), static_cast<UserPrompt*>(&rec));
        }
        // Leaving the scope destroyed the FakeServices, and with it the hook to rec; the notify
        // that follows must reach some other prompt, and rec records nothing.
        QVERIFY(UserPrompt::instance() != &rec);
        UserPrompt::instance()->notify("no crash", UserPrompt::Ok, 1);
        QVERIFY(rec.calls.isEmpty());
    }

    // A file dialog never starts in a folder that does not exist: its last part would become the
    // proposed file name. The stored folder, else the documents folder, else home.
    void startFolderExists_data()
    {
        // Rows use "~" so the table needs no real paths; startFolderExists puts the test's home
        // folder in its place.
        QTest::addColumn<QString>("preferred");  // "~" stands for the test's home
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored folder") << "~/stored" << false << "~/stored";
        QTest::newRow("stored folder gone") << "~/gone" << true << "~/Documents";
        QTest::newRow("stored folder gone, no documents") << "~/gone" << false << "~";
        QTest::newRow("nothing stored, no documents") << "" << false << "~";
        // The path names an existing file, so it is not taken as a folder; with no Documents, home
        // is the answer.
        QTest::newRow("a file, not a folder") << "~/stored/file.lmw" << false << "~";
    }
    void startFolderExists()
    {
        QFETCH(QString, preferred);
        QFETCH(bool, documents);
        QFETCH(QString, expected);
        // HOME points at a fresh temporary folder for this row only, with Documents only if the
        // row asks for it; the old HOME comes back when home is destroyed.
        ThrowAwayHome home(documents);
        // "stored" and "stored/file.lmw" exist in every row; "gone" never does.
        QDir(home.path()).mkdir(QStringLiteral("stored"));
        QFile file(home.path() + QStringLiteral("/stored/file.lmw"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        preferred.replace(QLatin1Char('~'), home.path());
        expected.replace(QLatin1Char('~'), home.path());
        QCOMPARE(FilePrompt::startFolder(preferred), expected);
    }
};

QTEST_MAIN(UserPromptTest)
#include "test_userprompt.moc"
