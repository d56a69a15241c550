#pragma once
// Shared fixture of the driver tests: a simulated line with one model gauge, an open
// interface on it and a driver bound to the gauge.

#include "deviceorvanta.h"
#include "fakeservices.h"
#include "gauge_simgauge.h"
#include "gaugesim.h"
#include "lmconf.h"
#include "orv_rs485.h"

#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>

// Records debug output so tests can see error-collector reports and guard lines.
class LogRecorder
{
public:
    static void install();
    static QStringList lines();
    static void clear();
    // Lines that report a failed transfer ("ErrorCol:" ...) for the command.
    static QStringList reports(const QString& command);
    static bool waitForLine(const QString& part, int ms = 5000);
};

// Collects one callback's calls and last arguments.
template <class... Args>
class Capture
{
public:
    Capture() : calls_(std::make_shared<int>(0)), last_(std::make_shared<std::tuple<std::decay_t<Args>...>>()) {}
    std::function<void(Args...)> fn() const
    {
        auto c = calls_;
        auto l = last_;
        return [c, l](Args... a) {
            ++*c;
            *l = std::make_tuple(a...);
        };
    }
    bool wait(int ms = 5000) const
    {
        auto c = calls_;
        return QTest::qWaitFor([c]() { return *c > 0; }, ms);
    }
    int calls() const { return *calls_; }
    template <size_t I>
    auto get() const
    {
        return std::get<I>(*last_);
    }

private:
    std::shared_ptr<int> calls_;
    std::shared_ptr<std::tuple<std::decay_t<Args>...>> last_;
};

class GaugeBench
{
    // Gives the driver the bench's configuration while the bench lives (outlives the driver).
    FakeServices services_;

public:
    explicit GaugeBench(const lmConf* conf = config());
    ~GaugeBench();

    // Puts the model on the line, opens the interface and creates the driver. With
    // waitIdentified the call returns once identification and the element reads are done.
    bool start(std::shared_ptr<GaugeModel> model, bool waitIdentified = true);

    // Waits until every request sent so far has been answered (requests are answered in order).
    // False when the closing read itself failed.
    bool flush();

    // Every send call the driver made through the interface, with its arguments, oldest first
    // (recorded from the interface's creation on).
    QList<orv_send_record> sends() const;
    void clearSends();
    // The calls for one command (V1 letter or V2 code).
    QList<orv_send_record> sendsOf(const QByteArray& cmd) const;

    GaugeSimulator sim;
    QPointer<orv_rs485> iface;
    std::shared_ptr<GaugeModel> model;
    QPointer<deviceOrvanta> dev;
    // The configuration's interface descriptions the interface matched (discovery's finding).
    QList<ioDescription_t*> interfaceDescriptions;

    static lmConf* config();

private:
    const lmConf* conf_;
    std::shared_ptr<QMutex> sendsLock_ = std::make_shared<QMutex>();
    std::shared_ptr<QList<orv_send_record>> sends_ = std::make_shared<QList<orv_send_record>>();
};
