// The page contract as the base class supports it: answers come later, through guarded callbacks,
// and a page whose gauge is gone still answers (with a failure).

#include <QSignalSpy>
#include <QtTest>

#include "testpage.h"

class TestDevSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersLaterNeverInsideTheCall()
    {
        fakeSettingsDevice dev;
        dev.ints["Unit"] = 7;
        testPage page(&dev, "settings_test", "Test", nullptr);
        QVERIFY(!page.isChanged());  // unknown until the first answer
        QTRY_VERIFY(page.lastRead.has_value());
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        page.read();
        QCOMPARE(reads.count(), 0);
        QTRY_COMPARE(reads.count(), 1);
        QCOMPARE(page.box->value(), 7);
        page.box->setValue(9);
        QVERIFY(page.isChanged());

        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        page.write();
        QCOMPARE(writes.count(), 0);
        QTRY_COMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).toBool(), false);
        QTRY_COMPARE(reads.count(), 2);  // the write is followed by a read
        QCOMPARE(dev.ints["Unit"], 9);
        QVERIFY(!page.isChanged());
    }

    void lateAnswerForDeletedPageOnlyLogs()
    {
        fakeSettingsDevice dev;
        auto* page = new testPage(&dev, "settings_test", "Test", nullptr);
        delete page;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("this pointer is zero"));
        QTRY_COMPARE(dev.answerCount("readUnit"), 1);
    }

    void goneDeviceStillAnswers()
    {
        auto* dev = new fakeSettingsDevice;
        testPage page(dev, "settings_test", "Test", nullptr);
        QTRY_VERIFY(page.lastRead.has_value());
        delete dev;
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        page.read();
        page.write();
        QCOMPARE(reads.count() + writes.count(), 0);
        QTRY_COMPARE(writes.count(), 1);
        QTRY_COMPARE(reads.count(), 2);  // the failed write's refreshing read fails too
        QVERIFY(reads.at(0).at(0).toBool());
        QVERIFY(writes.at(0).at(0).toBool());
    }

    void blockVersion()
    {
        QCOMPARE(ui_device_settings_baseclass::blockVersion(QByteArray()), -1);
        QCOMPARE(ui_device_settings_baseclass::blockVersion(QByteArray("\0\0\0\2", 4)), 2);
    }
};

QTEST_MAIN(TestDevSettingsPage)
#include "test_devsettings_page.moc"
