/*
 * Tests RecentFiles against an INI-backed QSettings in a temporary directory. Adding paths fills
 * the stored "RecentFiles" list newest first; the tests expect it capped at fifty, with the
 * visible menu actions mirroring its head. Triggering an action either emits openRequested or, for
 * a missing file, asks through the recording prompt. The fake services holding that prompt live
 * for the whole test case.
 */
#include <QtTest>

#include "recentfiles.h"
#include "fakeservices.h"
#include "recordingprompts.h"

#include <QAction>
#include <QSettings>

class RecentFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingUserPrompt m_prompt;
    std::unique_ptr<FakeServices> m_services;

    // Creates an empty file so the entry exists on disk; the file closes when f leaves scope.
    QString makeFile(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // Only visible actions count, so the result can be compared with the head of the stored list.
    static QStringList shown(const RecentFiles& r)
    {
        QStringList out;
        for (QAction* a : r.actions()) {
            if (a->isVisible())
                out << a->text();
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_services = std::make_unique<FakeServices>();
        m_services->userPrompt = &m_prompt;
    }
    void cleanupTestCase() { m_services.reset(); }

    void menuShowsTenStoreKeepsFifty_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("stored");
        QTest::newRow("eleven") << 11 << 11;
        QTest::newRow("sixty") << 60 << 50;
    }
    void menuShowsTenStoreKeepsFifty()
    {
        QFETCH(int, added);
        QFETCH(int, stored);
        // Each data row gets its own INI file, so rows never share a stored list.
        QSettings store(m_dir.filePath(QString("s%1.ini").arg(added)), QSettings::IniFormat);
        QObject owner;
        // The menu shows 10 entries: with 11 adds, 11 are stored and 10 shown; with 60 adds, 50
        // are stored and still 10 shown.
        RecentFiles r(&store, 10, &owner);
        for (int i = 0; i < added; ++i)
            r.add(QString("/data/m%1.lmw").arg(i));
        const QStringList list = store.value("RecentFiles").toStringList();
        QCOMPARE(list.size(), stored);
        // Newest first: with 60 adds, the top entry is /data/m59.lmw.
        QCOMPARE(list.first(), QString("/data/m%1.lmw").arg(added - 1));
        QCOMPARE(shown(r).size(), 10);
        QCOMPARE(shown(r), list.mid(0, 10));
        // Re-opening an old one brings it to the top without a duplicate.
        r.add("/data/m0.lmw");
        QCOMPARE(store.value("RecentFiles").toStringList().first(), QString("/data/m0.lmw"));
        QCOMPARE(store.value("RecentFiles").toStringList().count("/data/m0.lmw"), 1);
        // Another spelling is another entry.
        r.add("/DATA/m0.lmw");
        QCOMPARE(store.value("RecentFiles").toStringList().mid(0, 2), QStringList({"/DATA/m0.lmw", "/data/m0.lmw"}));
        r.clear();
        QCOMPARE(shown(r), QStringList());
        QCOMPARE(store.value("RecentFiles").toStringList(), QStringList());
    }

    void goneFileAsksToRemove_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes removes") << true;
        QTest::newRow("no keeps") << false;
    }
    void goneFileAsksToRemove()
    {
        QFETCH(bool, yes);
        QSettings store(m_dir.filePath(yes ? "gone1.ini" : "gone2.ini"), QSettings::IniFormat);
        QObject owner;
        RecentFiles r(&store, 10, &owner);
        const QString kept = makeFile("kept.lmw");
        r.add(kept);
        r.add(m_dir.filePath("gone.lmw"));
        QSignalSpy opens(&r, &RecentFiles::openRequested);
        m_prompt.clear();
        m_prompt.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        // Action 0 is the newest entry, the never-created gone.lmw.
        r.actions().at(0)->trigger();
        QCOMPARE(opens.count(), 0);
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(m_prompt.calls.at(0).text, QString("Recent File List Error"));
        // Yes removes the missing entry, so kept moves to the top; No leaves gone.lmw first.
        QCOMPARE(shown(r).first(), yes ? kept : m_dir.filePath("gone.lmw"));
        // An existing file is opened.
        r.actions().at(yes ? 0 : 1)->trigger();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0).at(0).toString(), kept);
    }
};

QTEST_MAIN(RecentFilesTest)
#include "test_recentfiles.moc"
