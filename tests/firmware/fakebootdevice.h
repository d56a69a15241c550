#pragma once
// A gauge whose boot-loader operations answer from a script, later from the event loop, as the
// driver's do. An empty script for an operation leaves it unanswered.

#include "device.h"
#include "lmconf.h"

#include <QMap>
#include <QMetaObject>
#include <QQueue>
#include <QStringList>

class fakeBootDevice : public device
{
    Q_OBJECT
public:
    explicit fakeBootDevice(int fwu = 1, QObject* parent = nullptr) : device(parent)
    {
        classType = liveMeasure;
        name = QStringLiteral("Fake gauge");
        type = QStringLiteral("NDA208");
        hardwareVersion = QStringLiteral("02");
        firmwareVersion = QStringLiteral("0214");
        attributes.FWU = fwu;
        devAttributes = &attributes;
    }
    ~fakeBootDevice() override { prepareDeletion(); }

    void setVersions(const QString& hw, const QString& fw)
    {
        hardwareVersion = hw;
        firmwareVersion = fw;
    }
    void dropAttributes() { devAttributes = nullptr; }

    QStringList calls;
    QMap<QString, QQueue<int>> script;  // results per operation; missing → 0 (mode read → 0)
    QStringList silent;                 // operations that never answer
    int pagesWritten = 0;
    int configurationUpdates = 0;
    // The version the gauge reports after a successful restart (the test files' version).
    QString firmwareAfterRestart = QStringLiteral("0300");

    void readBootloaderMode(std::function<void(int)> cb) override { answer("BMread", cb); }
    void writeBootloaderMode(std::function<void(int)> cb) override { answer("BMwrite", cb); }
    void flashErase(std::function<void(int)> cb) override { answer("FE", cb); }
    void writeFlashPage(QByteArray, std::function<void(int)> cb) override
    {
        ++pagesWritten;
        answer("FW", cb);
    }
    void restartDevice(std::function<void(int)> cb) override
    {
        if (answer("DR", cb) == 0)
            firmwareVersion = firmwareAfterRestart;
    }
    void readFirmwareVersion(std::function<void(QString)> cb) override
    {
        calls << QStringLiteral("VF");
        if (silent.contains(QStringLiteral("VF")))
            return;
        const QString version = firmwareVersion;
        QMetaObject::invokeMethod(this, [cb, version]() { cb(version); }, Qt::QueuedConnection);
    }
    void switchBaudrate(qint32, std::function<void(int)> cb) override { answer("BR", cb); }
    void triggerUpdateConfiguration() override
    {
        calls << QStringLiteral("update");
        ++configurationUpdates;
    }

private:
    // The result sent, -1 when the operation stays unanswered.
    int answer(const QString& op, std::function<void(int)> cb)
    {
        calls << op;
        if (silent.contains(op))
            return -1;
        const int result = script.value(op).isEmpty() ? 0 : script[op].dequeue();
        QMetaObject::invokeMethod(this, [cb, result]() { cb(result); }, Qt::QueuedConnection);
        return result;
    }

    devAttributes_t attributes;
};
