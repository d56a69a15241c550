/*
 * Checks the startup helpers declared in startup.h, one Qt Test data-driven slot each. The helpers
 * cover clearing a leftover settings lock, picking the file to open from the command line, adding
 * extra serial ports to a stored port list, copying delivered firmware, loading a translation and
 * joining style sheets. Each case builds its inputs inside a QTemporaryDir, so no files outlive
 * the slot. It then compares what the helper returns, and any files or debug messages it leaves,
 * with the row's expectations. The translation case removes the translator it installed so later
 * rows start without it.
 */
#include "startup.h"

#include <QLockFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Returns true only if the file opened and every byte was written, so a short write fails the
// caller's QVERIFY.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as the literal "<missing>", so it never compares equal to expected
    // content, not even to empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class StartupHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A settings lock a killed process left is cleared; one a live process holds is kept.
    void staleLockFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("held");
        // Rows vary the content, the file age and whether a real QLockFile holds the file. With
        // the 200 passed to clearStaleLockFile, even an empty file written just now, or one naming
        // no process, is cleared. Only a live holder keeps its lock.
        QTest::newRow("empty, left long ago") << QByteArray() << 3600 << false;
        QTest::newRow("empty, left just now") << QByteArray() << 0 << false;
        QTest::newRow("names no process") << QByteArray("x\n") << 0 << false;
        QTest::newRow("held by a live process") << QByteArray() << 3600 << true;
    }

    void staleLockFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, held);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.conf.lock");
        QLockFile holder(path);
        if (held) {
            // tryLock(0) takes the lock without waiting, so the file carries this running
            // process's lock record.
            QVERIFY(holder.tryLock(0));
        } else {
            QVERIFY(writeFile(path, content));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Back-dates the modification time by ageSeconds; setFileTime works on an open file, hence
        // the ReadWrite open just before.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        f.close();
        // The helper reports true exactly when it removed the file, so the file must survive only
        // in the held row.
        QCOMPARE(clearStaleLockFile(path, 200), !held);
        QCOMPARE(QFileInfo::exists(path), held);
        if (held) {
            // QLockFile removes its file on unlock, which shows the kept file still belonged to
            // the holder.
            holder.unlock();
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    void fileArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The first element is the program name and is skipped. Dash-led arguments are options
        // until "--", after which even "-odd.lmw" is a file. Only the first positional argument is
        // returned, and an empty list gives a null string.
        QTest::newRow("none") << QStringList{"prog"} << QString();
        QTest::newRow("plain") << QStringList{"prog", "a.lmw"} << "a.lmw";
        QTest::newRow("option first") << QStringList{"prog", "-reverse", "b.orv"} << "b.orv";
        QTest::newRow("only options") << QStringList{"prog", "-x", "--y"} << QString();
        QTest::newRow("first positional wins") << QStringList{"prog", "a.lmw", "b.lmw"} << "a.lmw";
        QTest::newRow("after double dash") << QStringList{"prog", "--", "-odd.lmw"} << "-odd.lmw";
        QTest::newRow("empty list") << QStringList{} << QString();
    }

    void fileArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(startupFileArgument(arguments), expected);
    }

    void extraPortsEnabled_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("expected");
        // Entries look like SP#<port>:<a>:<b> joined by ';'. A port not in the stored list is
        // appended with 1 and 0, so "/dev/pts/3" becomes "SP#/dev/pts/3:1:0". A stored entry keeps
        // its fields, blank names are dropped and surrounding spaces are trimmed.
        QTest::newRow("new port enabled") << "" << QStringList{"/dev/pts/3"} << "SP#/dev/pts/3:1:0";
        QTest::newRow("stored choice kept") << "SP#/dev/pts/3:0:9600" << QStringList{"/dev/pts/3"} << "SP#/dev/pts/3:0:9600";
        QTest::newRow("others kept, new appended")
            << "SP#ttyUSB0:1:0" << QStringList{"/tmp/sim-1", "", " /tmp/sim-2 "}
            << "SP#ttyUSB0:1:0;SP#/tmp/sim-1:1:0;SP#/tmp/sim-2:1:0";
        // Ports match by whole name, so a stored /dev/pts/31 does not hide /dev/pts/3, which is
        // still appended.
        QTest::newRow("prefix of another port is another port")
            << "SP#/dev/pts/31:0:0" << QStringList{"/dev/pts/3"} << "SP#/dev/pts/31:0:0;SP#/dev/pts/3:1:0";
    }

    void extraPortsEnabled()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ports);
        QFETCH(QString, expected);
        QCOMPARE(enableExtraPorts(stored, ports), expected);
    }

    void firmwareCopy()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("A/FirmwareRepository/");
        const QString dst = dir.filePath("W/FirmwareRepository/");
        QVERIFY(QDir().mkpath(src + "sub"));
        QVERIFY(QDir().mkpath(dst));
        QVERIFY(writeFile(src + "new.oeff", "delivered"));
        QVERIFY(writeFile(src + "kept.oeff", "delivered"));
        QVERIFY(writeFile(src + ".hidden", "h"));
        QVERIFY(writeFile(src + "sub/inner.oeff", "i"));
        QVERIFY(writeFile(dst + "kept.oeff", "user's own"));
        // Only visible regular files at the top of the source are copied. A file already in the
        // destination keeps the user's content, and the subdirectory and the dot file stay behind.
        copyDeliveredFirmware(src, dst);
        QCOMPARE(readFile(dst + "new.oeff"), QByteArray("delivered"));
        QCOMPARE(readFile(dst + "kept.oeff"), QByteArray("user's own"));
        QVERIFY(!QFile::exists(dst + ".hidden"));
        QVERIFY(!QFile::exists(dst + "sub"));
        // A missing source copies nothing and does not fail.
        copyDeliveredFirmware(dir.filePath("nowhere/"), dst);
        // The second call leaves exactly new.oeff and kept.oeff in the destination.
        QCOMPARE(QDir(dst).entryList(QDir::Files).size(), 2);
    }

    void translations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("local");     // put a copy beside the program
        QTest::addColumn<bool>("fallback");  // resources allowed
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("steps");
        // Each row lists the debug lines loadTranslation must print, as Translation "<name>"
        // <step>. A copy in <appDir>/translations/ is preferred over :/translations/, and with
        // fallback false only the local directory is searched.
        QTest::newRow("from resources") << "lmtr_de.qm" << false << true << true << QStringList{"found in :/translations/", "loaded", "installed"};
        QTest::newRow("local first") << "lmtr_de.qm" << true << true << true << QStringList{"found in /translations/", "loaded", "installed"};
        QTest::newRow("missing program translation") << "lmtr_xx.qm" << false << true << false << QStringList{"not found", "loading failed"};
        QTest::newRow("toolkit only local") << "lmtr_de.qm" << false << false << false << QStringList{"not found in /translations/"};
        QTest::newRow("toolkit local") << "lmtr_de.qm" << true << false << true << QStringList{"found in /translations/", "loaded", "installed"};
    }

    void translations()
    {
        QFETCH(QString, name);
        QFETCH(bool, local);
        QFETCH(bool, fallback);
        QFETCH(bool, loaded);
        QFETCH(QStringList, steps);
        QTemporaryDir appDir;
        if (local) {
            QVERIFY(QDir().mkpath(appDir.filePath("translations")));
            // The local copy is the German resource file saved under the row's name, so a
            // successful load is recognised by its German text.
            QVERIFY(QFile::copy(":/translations/lmtr_de.qm", appDir.filePath("translations/") + name));
        }
        for (const QString& s : steps)
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Translation \"%1\" %2").arg(name, s)));
        QTranslator t;
        QCOMPARE(loadTranslation(t, name, appDir.path(), fallback), loaded);
        if (loaded) {
            // A successful load must also install the translator for the whole application.
            // Removing it afterwards keeps the later rows independent.
            QCOMPARE(QCoreApplication::translate("QObject", "Warning!"), QStringLiteral("Warnung!"));
            QCoreApplication::removeTranslator(&t);
        }
    }

    void styleSheets_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<bool>("edition");
        QTest::addColumn<QString>("expected");
        // The result is the given prefix followed by the base and edition sheets. If either file
        // is missing, only the prefix comes back and applied stays false.
        QTest::newRow("both") << true << true << "X{}B{}E{}";
        QTest::newRow("base only") << true << false << "X{}";
        QTest::newRow("edition only") << false << true << "X{}";
    }

    void styleSheets()
    {
        QFETCH(bool, base);
        QFETCH(bool, edition);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (base)
            QVERIFY(writeFile(dir.filePath("b.qss"), QByteArray("B{}\0ignored", 11)));
        if (edition)
            QVERIFY(writeFile(dir.filePath("e.qss"), "E{}"));
        bool applied = false;
        QCOMPARE(combinedStyleSheet("X{}", dir.filePath("b.qss"), dir.filePath("e.qss"), &applied), expected);
        QCOMPARE(applied, base && edition);
    }

    // Uses the shipped resource sheets; the selectors checked below prove that both files were
    // read and joined.
    void shippedStyleSheets()
    {
        bool applied = false;
        const QString sheet = combinedStyleSheet(QString(), "://stylesheets/lmBaseStylesheet.qss",
                                                 "://stylesheets/lmStylesheet.qss", &applied);
        QVERIFY(applied);
        QVERIFY(sheet.contains("QFrame#devItemFrame"));
        QVERIFY(sheet.contains("QDialog#ui_device_settings > QGroupBox::indicator:checked"));
    }
};

// Runs with a QCoreApplication, since none of the helpers need widgets.
QTEST_GUILESS_MAIN(StartupHelpersTest)
#include "test_startuphelpers.moc"
