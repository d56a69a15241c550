/*
 * Tests that MainWindow::loadFile reads a measurement file and reports it through the fileLoaded
 * signal, for clean, checksum-damaged, missing and non-measurement files. Each data row also sets
 * whether the file should be removed after loading. It then expects whether a document arrives,
 * whether a warning reaches the substituted prompt, and whether the file still exists. writeSample
 * builds a one-plot, one-curve document, and flipLastByte damages it after writing.
 */
#include <QtTest>

#include "MainWindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "userprompt.h"

// Files handed to the main window are read in the background; a failed or damaged read is
// reported and never deletes the file it came from.
class MainWindowLoadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Installed as the global prompt for the whole run, so every warning the window raises is
    // recorded in calls instead of opening a dialog.
    RecordingUserPrompt m_prompt;

    QString writeSample(const QString& name)
    {
        lmwData d;
        auto* p = new lmwPlot;
        p->title = QStringLiteral("Pump-down");
        auto* c = new lmwCurve;
        c->name = QStringLiteral("Gauge 1");
        c->hasTimestamps = true;
        c->values = {1000.0, 10.0, 0.1};
        c->timestamps = {0.0, 1.0, 2.0};
        c->flags = {0, 0, 0};
        p->curves.append(c);
        d.plots.append(p);
        const QString path = m_dir.filePath(name);
        const QString err = lmwFileFormat::write(path, &d);
        if (!err.isEmpty())
            qWarning() << err;
        return path;
    }

    static void flipLastByte(const QString& path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        // XOR with a nonzero constant always changes the byte, whatever its value; the file must
        // not be empty.
        all[all.size() - 1] = char(all.at(all.size() - 1) ^ 0x5A);
        f.seek(0);
        f.write(all);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Registration lets QSignalSpy hold the lmwData* signal argument in a QVariant, so
        // value<lmwData*>() can read it back.
        qRegisterMetaType<lmwData*>();
        UserPrompt::setInstance(&m_prompt);
    }
    void cleanupTestCase() { UserPrompt::setInstance(nullptr); }

    void loads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removeAfterLoad");
        QTest::addColumn<bool>("expectDocument");
        QTest::addColumn<bool>("expectWarning");
        QTest::addColumn<bool>("expectFileKept");
        QTest::newRow("clean, kept") << "clean" << false << true << false << true;
        QTest::newRow("clean, recovery file removed") << "clean" << true << true << false << false;
        // A bad checksum still yields a document, but the file stays even though removal was
        // requested.
        QTest::newRow("bad checksum, loaded, told, kept") << "checksum" << true << true << true << true;
        QTest::newRow("missing file") << "missing" << true << false << true << false;
        QTest::newRow("not a measurement file") << "garbage" << true << false << true << true;
    }
    void loads()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removeAfterLoad);
        QFETCH(bool, expectDocument);
        QFETCH(bool, expectWarning);
        QFETCH(bool, expectFileKept);

        QString path = m_dir.filePath(kind + QStringLiteral(".lmw"));
        if (kind == QLatin1String("clean") || kind == QLatin1String("checksum"))
            path = writeSample(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".lmw");
        if (kind == QLatin1String("checksum"))
            flipLastByte(path);
        if (kind == QLatin1String("garbage")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no measurement file at all");
        }

        m_prompt.clear();
        MainWindow w;
        QSignalSpy loaded(&w, &MainWindow::fileLoaded);
        w.loadFile(path, removeAfterLoad);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        // Argument 1 is the document, null when nothing could be read.
        auto* data = loaded.at(0).at(1).value<lmwData*>();
        QCOMPARE(data != nullptr, expectDocument);
        if (data) {
            QCOMPARE(data->plots.size(), 1);
            QCOMPARE(data->plots.at(0)->curves.size(), 1);
            QCOMPARE(data->plots.at(0)->curves.at(0)->values.size(), 3);
            // Plots read in the background must end up in the window's thread.
            QCOMPARE(data->plots.at(0)->thread(), w.thread());
            QCOMPARE(w.loadedDocuments(), QList<lmwData*>{data});
        }
        QCOMPARE(!m_prompt.calls.isEmpty(), expectWarning);
        QCOMPARE(QFile::exists(path), expectFileKept);
    }
};

QTEST_MAIN(MainWindowLoadTest)
#include "test_mainwindow_load.moc"
