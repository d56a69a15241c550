#include <QtTest>

// The configuration resources are linked into the test binaries.
class SmokeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resourcesPresent()
    {
        QVERIFY(QFile::exists(":/commoncfg.xml"));
        QVERIFY(QFile::exists("://cfg.xml"));
    }
};

QTEST_GUILESS_MAIN(SmokeTest)
#include "test_smoke.moc"
