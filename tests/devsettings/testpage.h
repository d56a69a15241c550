/*
 * A spin-box page bound to one read and one write member pointer of device. Construction starts a
 * read, and the read callback either records the answer in lastRead and the box or reports a
 * failed read. write() sends the box value and then reads again, so lastRead follows what the
 * device holds. isChanged compares the box with lastRead. getData and setData carry a version tag
 * of 1 and then the value.
 */
#pragma once
// A minimal settings page over one integer setting of fakeSettingsDevice (by default "Unit"), for
// tests of the dialog and the profile code. It follows the page contract: asynchronous answers, a write is
// followed by a read, unknown until first read.

#include <QDataStream>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

#include "device_settings_baseclass.h"
#include "fakesettingsdevice.h"

class testPage : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    using readOp = void (device::*)(std::function<void(int)>);
    using writeOp = void (device::*)(qint32, std::function<void(int)>);

    // r and w default to the Unit operations; a test can pass another read/write pair to run the
    // same page over a different int setting.
    testPage(QPointer<device> d, const QString& pageKey, const QString& pageName, QWidget* parent,
             readOp r = &device::readUnit, writeOp w = &device::writeUnit)
        : ui_device_settings_baseclass(parent), dev(std::move(d)), readFn(r), writeFn(w)
    {
        box = new QSpinBox(this);
        box->setRange(0, 100);
        auto* l = new QVBoxLayout(this);
        l->addWidget(box);
        key = pageKey;
        name = pageName;
        if (minimumPageHeight > 0)
            setMinimumHeight(minimumPageHeight);
        // The first read starts here, and lastRead stays empty until its answer comes, so
        // isChanged is false until then.
        read();
    }

    // Tall pages make the dialog put its tabs into scroll areas.
    static inline int minimumPageHeight = 0;

    void read() override
    {
        if (deviceGone(dev, Q_FUNC_INFO))
            return failReadLater();
        (dev.data()->*readFn)(guarded(this, Q_FUNC_INFO, [](testPage* p, int v) {
            // A negative answer counts as a failed read; lastRead and the box keep their old
            // values.
            if (v < 0) {
                Q_EMIT p->readStatus(true, QString());
                return;
            }
            p->lastRead = v;
            p->box->setValue(v);
            Q_EMIT p->readStatus(false, QString());
        }));
    }
    void write() override
    {
        if (deviceGone(dev, Q_FUNC_INFO))
            return failWriteLater();
        (dev.data()->*writeFn)(box->value(), guarded(this, Q_FUNC_INFO, [](testPage* p, int err) {
            Q_EMIT p->writeStatus(err != 0, QString());
            // The page reads again after every write, failed or not, so lastRead and isChanged
            // reflect the device rather than the request.
            p->read();
        }));
    }
    bool isChanged() override { return lastRead && *lastRead != box->value(); }
    QByteArray getData() override
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << qint32(1) << qint32(box->value());
        return out;
    }
    bool setData(QByteArray data) override
    {
        QDataStream s(data);
        qint32 version = 0, v = 0;
        s >> version;
        if (version != 1)
            return false;
        s >> v;
        // The status check refuses truncated data, such as a stream holding only the version;
        // values outside 0..100 are refused rather than clamped by the spin box.
        if (s.status() != QDataStream::Ok || v < box->minimum() || v > box->maximum())
            return false;
        box->setValue(v);
        return true;
    }
    // Only the box changes; nothing is written until write() is called.
    void setFactoryDefaults() override { box->setValue(factoryValue); }

    QPointer<device> dev;
    readOp readFn;
    writeOp writeFn;
    QSpinBox* box = nullptr;
    std::optional<int> lastRead;
    int factoryValue = 3;
};
