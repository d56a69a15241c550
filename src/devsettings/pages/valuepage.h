#pragma once
// A settings page over one or two whole-number settings of the gauge. Each setting is declared
// once (the device's read and write calls, how the widgets show an answer, what they hold now)
// and the page reads, writes, tells a change, resets and keeps its profile block from that.

#include "device.h"
#include "pagebase.h"
#include "pagecommon.h"

#include <QDataStream>
#include <QPointer>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;

// One setting of the gauge as a page sees it. Built as
//   DeviceValue::reads(&device::readX, "X: ", show).writes(&device::writeX, "Save X failed")
//                .holding(current)
// where show(answer) puts an answer into the widgets and returns it as the page would send it
// back, or nothing for an answer it cannot show (a failed read); current() is what the widgets
// hold now, nothing when they hold nothing that could be sent.
class DeviceValue
{
public:
    using Code = std::optional<qint32>;
    // Runs the show step of an answer that has arrived; called only while the page exists.
    using Shower = std::function<Code()>;

    template <class Answer, class Show>
    static DeviceValue reads(void (device::*op)(std::function<void(Answer)>), const char* log, Show show)
    {
        DeviceValue v;
        v.m_read = [op, log, show](device& d, std::function<void(Shower)> answered) {
            (d.*op)([log, show, answered](Answer a) {
                answered([log, show, a]() -> Code {
                    qDebug() << log << a;
                    return show(a);
                });
            });
        };
        return v;
    }

    // `failedLog` (may be null) goes to the log when the gauge refuses; `encode` turns the value
    // into the operation's argument.
    template <class Arg, class Result, class Encode>
    DeviceValue writes(void (device::*op)(Arg, std::function<void(Result)>), const char* failedLog,
                       Encode encode) &&
    {
        m_failedLog = failedLog;
        m_write = [op, encode](device& d, qint32 value, std::function<void(bool)> done) {
            (d.*op)(encode(value), [done](Result r) { done(r != 0); });
        };
        return std::move(*this);
    }
    template <class Arg, class Result>
    DeviceValue writes(void (device::*op)(Arg, std::function<void(Result)>), const char* failedLog) &&
    {
        return std::move(*this).writes(op, failedLog, [](qint32 v) { return Arg(v); });
    }

    DeviceValue holding(std::function<Code()> current) &&
    {
        m_current = std::move(current);
        return std::move(*this);
    }

    // What a failed read does to the widgets; returns whether it is reported as a failure
    // (without it, it is).
    DeviceValue onFailedRead(std::function<bool()> failed) &&
    {
        m_failed = std::move(failed);
        return std::move(*this);
    }

    // The value last read, as the page sends it; nothing until a read succeeded.
    const Code& last() const { return m_last; }
    bool known() const { return m_last.has_value(); }
    bool changed() const;

private:
    friend class ValuePage;
    DeviceValue() = default;

    std::function<void(device&, std::function<void(Shower)>)> m_read;
    std::function<void(device&, qint32, std::function<void(bool)>)> m_write;
    std::function<Code()> m_current;
    std::function<bool()> m_failed;
    const char* m_failedLog = nullptr;
    Code m_last;
};

// Widget adapters for the usual shapes of a value.
namespace valueWidgets {
// A combo box whose row is the value: an answer naming no row is no value; no row holds nothing.
std::function<DeviceValue::Code(int)> showRow(QComboBox* box);
std::function<DeviceValue::Code()> currentRow(QComboBox* box);
// Two exclusive buttons for 1 and 0: any other answer is no value.
std::function<DeviceValue::Code(int)> showSwitch(QAbstractButton* on, QAbstractButton* off);
std::function<DeviceValue::Code()> currentSwitch(QAbstractButton* on);
}  // namespace valueWidgets

class ValuePage : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    // Asks for every value at once and reports once all have answered: a failure when any failed.
    void read() override;
    // Sends the first value when it differs from the gauge's; reports the answer and reads again.
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    // Only a page that has read the gauge takes factory values: nothing unknown is ever written.
    void setFactoryDefaults() override;

protected:
    ValuePage(QPointer<device> dev, QWidget* parent);

    // Declarations, made in the constructor before the first read().
    void addValue(DeviceValue value) { m_values.push_back(std::move(value)); }
    void setDefaults(std::function<void()> defaults) { m_defaults = std::move(defaults); }
    // The profile block: `version`, then the values T... that save() returns (one value or a
    // tuple); load gets them back and returns false to refuse them. A short block is refused.
    template <class... T, class Save, class Load>
    void setProfile(qint32 version, Save save, Load load)
    {
        m_version = version;
        m_save = [save](QDataStream& s) {
            std::apply([&s](const auto&... v) { ((s << v), ...); }, std::tuple<T...>(save()));
        };
        m_load = [load](QDataStream& s) {
            std::tuple<T...> values{};
            std::apply([&s](auto&... v) { ((s >> v), ...); }, values);
            return pageCommon::streamOk(s) && std::apply(load, values);
        };
    }

    const DeviceValue& value(int i) const { return m_values.at(size_t(i)); }
    // Sends value i as the widgets hold it; `answered` runs only while the page exists. For pages
    // that join the answers of several values their own way.
    void send(int i, std::function<void(bool failed)> answered);

    QPointer<device> m_device;

private:
    void takeAnswer(size_t i, const DeviceValue::Shower& show);

    std::vector<DeviceValue> m_values;
    std::function<void()> m_defaults;
    qint32 m_version = 1;
    std::function<void(QDataStream&)> m_save;
    std::function<bool(QDataStream&)> m_load;
    int m_answers = 0;
    bool m_readFailed = false;
};
