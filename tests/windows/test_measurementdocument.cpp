// The document side of a measurement window without the window: its own autosave files, the
// recovery file it holds, and what it leaves on disk when it goes.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "measurementdocument.h"

namespace {
bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}
} // namespace

class MeasurementDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void autoSaveFilesAreOwnAndTheirsAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        MeasurementDocument a(folder), b(folder);
        QVERIFY(a.autoSaveFileName().startsWith(folder));
        QVERIFY(a.autoSaveFileName().endsWith(QLatin1String(".lmw")));
        QCOMPARE(a.autoSaveTmpFileName(), a.autoSaveFileName().chopped(4) + QStringLiteral("_tmp.lmw"));
        QVERIFY(a.autoSaveFileName() != b.autoSaveFileName());
        QCOMPARE(a.mode(), WindowMode::Live);
        QVERIFY(!a.isLoaded());
        a.setMode(WindowMode::DataLogger);
        QVERIFY(a.isLoaded());
    }

    // The finished autosave and a held recovery file go with the document; a temporary file that a
    // write left behind stays for the next start's recovery.
    void leavesOnlyWhatRecoveryNeeds()
    {
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held.lmw"));
        QString saved, tmp;
        QVERIFY(touch(held));
        {
            MeasurementDocument doc(dir.path() + QLatin1Char('/'));
            saved = doc.autoSaveFileName();
            tmp = doc.autoSaveTmpFileName();
            QVERIFY(touch(saved) && touch(tmp));
            QVERIFY(!doc.isUnsaved());
            doc.setRecovered(held);
            QVERIFY(doc.isUnsaved());
            QCOMPARE(doc.recoveryFile(), held);
        }
        QVERIFY(!QFile::exists(saved));
        QVERIFY(QFile::exists(tmp));
        QVERIFY(!QFile::exists(held));
    }

    void savedDataReleaseTheRecoveryFile()
    {
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held.lmw"));
        QVERIFY(touch(held));
        MeasurementDocument doc(dir.path() + QLatin1Char('/'));
        doc.setRecovered(held);
        doc.releaseRecoveryFile();
        QVERIFY(!QFile::exists(held));
        QVERIFY(doc.recoveryFile().isEmpty());
        // Released once: a file of that name made later is not the document's.
        QVERIFY(touch(held));
        doc.releaseRecoveryFile();
        QVERIFY(QFile::exists(held));
    }
};

QTEST_GUILESS_MAIN(MeasurementDocumentTest)
#include "test_measurementdocument.moc"
