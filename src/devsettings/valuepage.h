#pragma once
// A settings page over values of the gauge. Each value is declared once (the device's read and
// write calls, how the widgets show an answer, what they hold now, how a change is told) and the
// page reads, writes, tells a change, resets and keeps its profile block from that.

#include "device.h"
#include "device_settings_baseclass.h"

#include <QDataStream>
#include <QDebug>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;

// One setting of the gauge as a page sees it. Built as
//   DeviceValue::reads(&device::readX, "X: ", show).writes(&device::writeX, "Save X failed")
//                .holding(current)
// where show(answer...) puts an answer into the widgets and returns the value as the page would
// send it back, or nothing for an answer it cannot show (a failed read); current() is what the
// widgets hold now, nothing when they hold nothing that could be sent.
//
// The value's type is what show returns inside its std::optional: a whole number (a code, a row),
// a floating-point number (a pressure, a factor, compared as exactly as the page keeps it) or a
// record of the numbers one answer carries, which then says how it differs (comparing()).
class DeviceValue
{
public:
    using Code = std::optional<qint32>;  // a whole-number value

    // Hands the answer of a write operation on: any result but 0 (or false) is a failure.
    class Answered
    {
    public:
        explicit Answered(std::function<void(bool failed)> f) : m_failed(std::move(f)) {}
        template <class Result>
        void operator()(Result r) const
        {
            m_failed(r != Result(0));
        }

    private:
        std::function<void(bool)> m_failed;
    };

    template <class T>
    class Of;

    // `log` (may be null) starts the line that logs each answer.
    template <class... Answer, class Show>
    static auto reads(void (device::*op)(std::function<void(Answer...)>), const char* log, Show show)
    {
        return through<Answer...>([op](device& d, std::function<void(Answer...)> cb) { (d.*op)(std::move(cb)); }, log,
                                  std::move(show));
    }
    // For operations that take a relay or channel number first.
    template <class Lead, class... Answer, class Show>
    static auto reads(void (device::*op)(Lead, std::function<void(Answer...)>), std::common_type_t<Lead> lead,
                      const char* log, Show show)
    {
        return through<Answer...>(
            [op, lead](device& d, std::function<void(Answer...)> cb) { (d.*op)(lead, std::move(cb)); }, log,
            std::move(show));
    }

    // Whether a read has given a value yet.
    bool known() const;
    // Whether the widgets hold a value that could be sent.
    bool holds() const;
    // Whether the widgets hold a value that differs from the one last read.
    bool changed() const;

private:
    friend class ValuePage;
    struct Slot;
    template <class T>
    struct Typed;

    template <class... Answer, class Call, class Show>
    static auto through(Call call, const char* log, Show show);

    explicit DeviceValue(std::shared_ptr<Slot> slot) : m_slot(std::move(slot)) {}

    std::shared_ptr<Slot> m_slot;
};

// What the page does with a value whatever its type.
struct DeviceValue::Slot
{
    virtual ~Slot() = default;
    // Asks the gauge; `answered` gets the step that shows the answer and tells whether it gave a
    // value. The page runs that step only while it exists, and the value lives as long as it.
    virtual void read(device& d, std::function<void(std::function<bool()>)> answered) = 0;
    // Sends what the widgets hold.
    virtual void write(device& d, const Answered& done) const = 0;
    virtual bool known() const = 0;
    virtual bool holds() const = 0;
    virtual bool changed() const = 0;

    std::function<bool()> failedRead;
    const char* failedLog = nullptr;
    // The types the device's answers carry, for the log line of an answer that comes too late.
    QByteArray readAnswer;
    QByteArray writeAnswer;
};

namespace valueDetail {
QByteArray typeName(const std::type_info& type);
template <class... A>
QByteArray typeNames()
{
    return QList<QByteArray>{typeName(typeid(A))...}.join(", ");
}

template <class T, class = void>
struct comparable : std::false_type
{
};
template <class T>
struct comparable<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> : std::true_type
{
};
}  // namespace valueDetail

template <class T>
struct DeviceValue::Typed final : Slot
{
    using Show = std::function<std::optional<T>()>;

    Typed()
    {
        if constexpr (valueDetail::comparable<T>::value)
            differs = [](const T& now, const T& last) { return !(now == last); };
    }

    void read(device& d, std::function<void(std::function<bool()>)> answered) override
    {
        reader(d, [this, answered](Show show) {
            answered([this, show] {
                std::optional<T> v = show();
                if (!v)
                    return false;
                last = std::move(v);
                return true;
            });
        });
    }
    void write(device& d, const Answered& done) const override
    {
        if (writer)
            writer(d, (current ? current() : std::optional<T>()).value_or(T{}), done);
    }
    bool known() const override { return last.has_value(); }
    bool holds() const override { return current && current().has_value(); }
    bool changed() const override
    {
        if (!last || !current || !differs)
            return false;
        const std::optional<T> now = current();
        return now && differs(*now, *last);
    }

    std::function<void(device&, std::function<void(Show)>)> reader;
    std::function<void(device&, const T&, const Answered&)> writer;
    std::function<std::optional<T>()> current;
    std::function<bool(const T& now, const T& last)> differs;
    std::optional<T> last;  // the value last read, as the page sends it
};

// A value of type T being declared.
template <class T>
class DeviceValue::Of
{
public:
    // `failedLog` (may be null) goes to the log when the gauge refuses; send(device, value,
    // answered) hands the value to the device's write operation.
    template <class Send>
    Of writes(const char* failedLog, Send send) &&
    {
        m->failedLog = failedLog;
        m->writer = std::move(send);
        return std::move(*this);
    }
    // For an operation that takes the value alone; `encode` turns it into the argument.
    template <class Arg, class Result, class Encode>
    Of writes(void (device::*op)(Arg, std::function<void(Result)>), const char* failedLog, Encode encode) &&
    {
        m->writeAnswer = valueDetail::typeNames<Result>();
        return std::move(*this).writes(failedLog, [op, encode](device& d, const T& v, const Answered& done) {
            (d.*op)(encode(v), done);
        });
    }
    template <class Arg, class Result>
    Of writes(void (device::*op)(Arg, std::function<void(Result)>), const char* failedLog) &&
    {
        return std::move(*this).writes(op, failedLog, [](const T& v) { return Arg(v); });
    }

    Of holding(std::function<std::optional<T>()> current) &&
    {
        m->current = std::move(current);
        return std::move(*this);
    }
    // How the held value differs from the one last read (for a record, or a tolerance); without
    // it, by inequality.
    Of comparing(std::function<bool(const T& now, const T& last)> differs) &&
    {
        m->differs = std::move(differs);
        return std::move(*this);
    }
    // What a read that gave no value does to the widgets; returns whether it is reported as a
    // failure (without it, it is).
    Of onFailedRead(std::function<bool()> failed) &&
    {
        m->failedRead = std::move(failed);
        return std::move(*this);
    }

    operator DeviceValue() && { return DeviceValue(std::move(m)); }

private:
    friend class DeviceValue;
    std::shared_ptr<Typed<T>> m = std::make_shared<Typed<T>>();
};

template <class... Answer, class Call, class Show>
auto DeviceValue::through(Call call, const char* log, Show show)
{
    using T = typename std::decay_t<std::invoke_result_t<Show&, Answer...>>::value_type;
    Of<T> v;
    v.m->readAnswer = valueDetail::typeNames<Answer...>();
    v.m->reader = [call, log, show](device& d, std::function<void(typename Typed<T>::Show)> answered) {
        call(d, [log, show, answered](Answer... a) {
            answered([log, show, a...]() -> std::optional<T> {
                if (log) {
                    QDebug line = qDebug();
                    line << log;
                    ((line << a), ...);
                }
                return show(a...);
            });
        });
    };
    return v;
}

// Widget adapters for the usual shapes of a value.
namespace valueWidgets {
// A combo box whose row is the value; no row holds nothing.
std::function<DeviceValue::Code()> currentRow(QComboBox* box);
// Two exclusive buttons for 1 and 0; neither checked holds nothing.
std::function<DeviceValue::Code()> currentSwitch(QAbstractButton* on, QAbstractButton* off);

// For values whose answer may name no entry of the page. The gauge's failure value (-1) is a
// failed read and leaves the widgets and the value last read as they were. Any other answer
// without an entry is an answer all the same: the widgets show it as unknown (no row, no button),
// it is no error, and it becomes the value last read, so that whatever the user then chooses
// differs from what the gauge holds and is written.
class Unknowns
{
public:
    std::function<DeviceValue::Code(int)> row(QComboBox* box) const;
    std::function<DeviceValue::Code(int)> switchOf(QAbstractButton* on, QAbstractButton* off) const;
    // Shows a code as the row that carries it as item data (itself none when it is the failure
    // value).
    std::function<DeviceValue::Code(int)> rowWithData(QComboBox* box) const;
    // For widgets of the page's own: `show` puts an answer into them and returns false when they
    // have no entry for it; `unknown` then shows them as unknown.
    std::function<DeviceValue::Code(int)> shownBy(std::function<bool(int)> show,
                                                  std::function<void()> unknown) const;
    // For DeviceValue::Of::onFailedRead: whether the last answer was the failure value.
    std::function<bool()> failed() const;

private:
    std::shared_ptr<bool> m_failed = std::make_shared<bool>(false);
};
// Leaves no button of the pair checked (they are exclusive, so neither can simply be unchecked).
void clearSwitch(QAbstractButton* on, QAbstractButton* off);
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
            return s.status() == QDataStream::Ok && std::apply(load, values);
        };
    }

    const DeviceValue& value(int i) const { return m_values.at(size_t(i)); }
    // Sends value i as the widgets hold it; `answered` runs only while the page exists. For pages
    // that join the answers of several values their own way.
    void send(int i, std::function<void(bool failed)> answered);

    QPointer<device> m_device;

private:
    void takeAnswer(size_t i, const std::function<bool()>& show);
    // "<page class>::read()::<lambda(int)>": what a late answer's log line names.
    QByteArray callbackName(const char* operation, const QByteArray& answer) const;

    std::vector<DeviceValue> m_values;
    std::function<void()> m_defaults;
    qint32 m_version = 1;
    std::function<void(QDataStream&)> m_save;
    std::function<bool(QDataStream&)> m_load;
    int m_answers = 0;
    bool m_readFailed = false;
};
