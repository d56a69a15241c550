#include <QtTest>

#include "fileprompt.h"
#include "recordingprompts.h"
#include "fakeservices.h"
#include "throwawayhome.h"

class UserPromptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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

    void notifierReceivesPopups()
    {
        QString got;
        int gotKind = -1;
        FakeServices services;
        services.notifier = [&](QString t, int k, int) { got = t; gotKind = k; };
        UserPrompt::instance()->notify("lost", UserPrompt::Warning, 100);
        QCOMPARE(got, QString("lost"));
        QCOMPARE(gotKind, int(UserPrompt::Warning));
        services.notifier = nullptr;
    }

    // A prompt is forgotten by whoever installed it, before it goes: here the test's scope.
    void promptForgottenWithItsScope()
    {
        RecordingUserPrompt rec;
        {
            FakeServices services;
            services.userPrompt = &rec;
            QCOMPARE(UserPrompt::instance(), static_cast<UserPrompt*>(&rec));
        }
        QVERIFY(UserPrompt::instance() != &rec);
        UserPrompt::instance()->notify("no crash", UserPrompt::Ok, 1);
        QVERIFY(rec.calls.isEmpty());
    }

    // A file dialog never starts in a folder that does not exist: its last part would become the
    // proposed file name. The stored folder, else the documents folder, else home.
    void startFolderExists_data()
    {
        QTest::addColumn<QString>("preferred");  // "~" stands for the test's home
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored folder") << "~/stored" << false << "~/stored";
        QTest::newRow("stored folder gone") << "~/gone" << true << "~/Documents";
        QTest::newRow("stored folder gone, no documents") << "~/gone" << false << "~";
        QTest::newRow("nothing stored, no documents") << "" << false << "~";
        QTest::newRow("a file, not a folder") << "~/stored/file.lmw" << false << "~";
    }
    void startFolderExists()
    {
        QFETCH(QString, preferred);
        QFETCH(bool, documents);
        QFETCH(QString, expected);
        ThrowAwayHome home(documents);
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
