// The page contract as the base class supports it: answers come later, through guarded callbacks,
// and a page whose gauge is gone still answers (with a failure). A page declared from values
// keeps it for floating-point values as for whole numbers.

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "testpage.h"
#include "valuepage.h"

namespace {
// A factor of 0.2 to 8 with two decimals, read and written as a float (set point 1 of the fake).
// Its last value is what the box shows after an answer, or the answer itself.
class factorPage : public ValuePage
{
public:
    factorPage(QPointer<device> dev, bool keepAnswer) : ValuePage(dev, nullptr), box(new QDoubleSpinBox(this))
    {
        box->setRange(0.2, 8.0);
        box->setDecimals(2);
        box->setValue(1.0);
        addValue(DeviceValue::reads(&device::readRelaySetPoint, 1, "Factor: ",
                                    [this, keepAnswer](float f) -> std::optional<double> {
                                        if (!std::isfinite(f))
                                            return {};
                                        box->setValue(double(f));
                                        return keepAnswer ? double(f) : box->value();
                                    })
                     .writes("Save factor failed",
                             [](device& d, double v, const DeviceValue::Answered& done) {
                                 d.writeRelaySetPoint(1, float(v), done);
                             })
                     .holding([this] { return std::optional<double>(box->value()); }));
        read();
    }
    QDoubleSpinBox* box;
};
}  // namespace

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

    // A page written by hand and one declared from values alike.
    void goneDeviceStillAnswers_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("hand-written page") << false;
        QTest::newRow("declared page") << true;
    }

    void goneDeviceStillAnswers()
    {
        QFETCH(bool, declared);
        auto* dev = new fakeSettingsDevice;
        dev->setPoints[1] = 1.6f;
        std::unique_ptr<ui_device_settings_baseclass> page;
        if (declared) {
            auto* p = new factorPage(dev, false);
            page.reset(p);
            QTRY_COMPARE(dev->unanswered(), 0);
            p->box->setValue(2.0);  // a change, so that the write has something to send
        } else {
            auto* p = new testPage(dev, "settings_test", "Test", nullptr);
            page.reset(p);
            QTRY_VERIFY(p->lastRead.has_value());
        }
        delete dev;
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        QSignalSpy writes(page.get(), &ui_device_settings_baseclass::writeStatus);
        page->read();
        page->write();
        QCOMPARE(reads.count() + writes.count(), 0);
        QTRY_COMPARE(writes.count(), 1);
        QTRY_COMPARE(reads.count(), 2);  // the failed write's refreshing read fails too
        QVERIFY(reads.at(0).at(0).toBool());
        QVERIFY(writes.at(0).at(0).toBool());
    }

    // ---- a floating-point value: what the box shows decides, never a value it does not show ----
    void floatValue_data()
    {
        QTest::addColumn<float>("answer");
        QTest::addColumn<bool>("keepAnswer");
        QTest::addColumn<bool>("err");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("changed");
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("shown exactly") << 1.6f << false << false << "1.60" << false;
        QTest::newRow("rounded by the box") << 1.234f << false << false << "1.23" << false;
        QTest::newRow("rounded, the answer kept") << 1.234f << true << false << "1.23" << true;
        QTest::newRow("above the range: clamped") << 9.5f << false << false << "8.00" << false;
        QTest::newRow("above the range, the answer kept") << 9.5f << true << false << "8.00" << true;
        QTest::newRow("at the lower limit") << 0.2f << true << false << "0.20" << true;  // 0.2f is not 0.2
        QTest::newRow("below the range") << 0.05f << false << false << "0.20" << false;
        QTest::newRow("garbled answer") << std::numeric_limits<float>::quiet_NaN() << false << true << "1.00"
                                        << false;
        QTest::newRow("infinite answer") << inf << true << true << "1.00" << false;
    }

    void floatValue()
    {
        QFETCH(float, answer);
        QFETCH(bool, keepAnswer);
        QFETCH(bool, err);
        QFETCH(QString, shown);
        QFETCH(bool, changed);
        fakeSettingsDevice dev;
        dev.setPoints[1] = answer;
        factorPage page(&dev, keepAnswer);
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        QCOMPARE(reads.at(0).at(0).toBool(), err);
        QCOMPARE(page.box->text(), shown);
        QCOMPARE(page.isChanged(), changed);

        // A write sends the value the box shows, narrowed to the operation's float, and only a change.
        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        page.write();
        QTRY_COMPARE(dev.unanswered(), 0);
        QCOMPARE(dev.writeCallCount(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(writes.count(), 1);
            QCOMPARE(dev.lastFloatWritten, float(page.box->value()));
            QTRY_COMPARE(reads.count(), 2);  // and reads again
        }
        // An edit is a change only on a page that knows the gauge's value.
        page.box->setValue(3.0);
        QCOMPARE(page.isChanged(), !err);
    }

    void floatValueEdits_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<float>("written");
        QTest::newRow("rounds to what was read") << 1.604 << false << 0.0f;
        QTest::newRow("a hundredth more") << 1.61 << true << 1.61f;
        QTest::newRow("beyond the range") << 12.0 << true << 8.0f;
    }

    void floatValueEdits()
    {
        QFETCH(double, typed);
        QFETCH(bool, changed);
        QFETCH(float, written);
        fakeSettingsDevice dev;
        dev.setPoints[1] = 1.6f;
        factorPage page(&dev, false);
        QTRY_COMPARE(dev.unanswered(), 0);
        page.box->setValue(typed);
        QCOMPARE(page.isChanged(), changed);
        page.write();
        QTRY_COMPARE(dev.unanswered(), 0);
        QCOMPARE(dev.writeCallCount(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(dev.lastFloatWritten, written);
            QTRY_VERIFY(!page.isChanged());  // the gauge took it and the read says so
        }
    }

    void blockVersion()
    {
        QCOMPARE(ui_device_settings_baseclass::blockVersion(QByteArray()), -1);
        QCOMPARE(ui_device_settings_baseclass::blockVersion(QByteArray("\0\0\0\2", 4)), 2);
    }
};

QTEST_MAIN(TestDevSettingsPage)
#include "test_devsettings_page.moc"
