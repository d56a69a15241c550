/*
 * Turns page widgets into gauge value codes and drives a ValuePage's read, write and profile cycle
 * over its declared DeviceValues. The widget adapters return std::optional codes, and an empty
 * optional means nothing can be sent. An Unknowns object shares one flag between all the callbacks
 * it builds, so failed() reports on the most recent answer of any of them. read() starts every
 * value's read at once and counts the answers in takeAnswer; write() sends value 0 and reads
 * again; getData and setData frame the profile block with a version number.
 */
#include "valuepage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <cstdlib>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace valueWidgets {

// A row index of -1 means no selection, and it becomes an empty code rather than -1.
std::function<DeviceValue::Code()> currentRow(QComboBox* box)
{
    return [box]() -> DeviceValue::Code {
        if (box->currentIndex() < 0)
            return {};  // no row has no code on the gauge: never sent
        return box->currentIndex();
    };
}

std::function<DeviceValue::Code()> currentSwitch(QAbstractButton* on, QAbstractButton* off)
{
    return [on, off]() -> DeviceValue::Code {
        if (!on->isChecked() && !off->isChecked())
            return {};  // shown as unknown: nothing to send
        return on->isChecked() ? 1 : 0;
    };
}

// Both the group's exclusivity and each button's auto-exclusivity are switched off around the two
// setChecked(false) calls and then restored to their previous state.
void clearSwitch(QAbstractButton* on, QAbstractButton* off)
{
    QButtonGroup* group = on->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    const bool autoOn = on->autoExclusive();
    const bool autoOff = off->autoExclusive();
    on->setAutoExclusive(false);
    off->setAutoExclusive(false);
    on->setChecked(false);
    off->setChecked(false);
    on->setAutoExclusive(autoOn);
    off->setAutoExclusive(autoOff);
    if (group)
        group->setExclusive(exclusive);
}

namespace {
constexpr int failureValue = -1;
}

std::function<DeviceValue::Code(int)> Unknowns::shownBy(std::function<bool(int)> show,
                                                       std::function<void()> unknown) const
{
    // The copy of the shared_ptr lets this lambda, every other lambda from the same Unknowns, and
    // failed() read and write one flag, which each answer overwrites. For example, an answer of -1
    // sets the flag and returns an empty code while leaving the widgets alone; an answer of 7 on a
    // box with 5 rows clears the selection and still returns 7 as the value last read.
    return [show, unknown, failed = m_failed](int v) -> DeviceValue::Code {
        *failed = v == failureValue;
        if (*failed)
            return {};
        if (!show(v))
            unknown();
        return v;
    };
}

std::function<DeviceValue::Code(int)> Unknowns::row(QComboBox* box) const
{
    return shownBy(
        [box](int v) {
            // Values outside 0 to count-1 have no row, so the box is shown as unknown.
            if (v < 0 || v >= box->count())
                return false;
            box->setCurrentIndex(v);
            return true;
        },
        [box] { box->setCurrentIndex(-1); });
}

std::function<DeviceValue::Code(int)> Unknowns::rowWithData(QComboBox* box) const
{
    return shownBy(
        [box](int code) {
            // Matches the code against item data, not the row index, so rows can be in any order.
            const int row = box->findData(code);
            if (row < 0)
                return false;
            box->setCurrentIndex(row);
            return true;
        },
        [box] { box->setCurrentIndex(-1); });
}

std::function<DeviceValue::Code(int)> Unknowns::switchOf(QAbstractButton* on, QAbstractButton* off) const
{
    return shownBy(
        [on, off](int v) {
            // Only 0 and 1 have a button; any other code leaves both buttons unchecked.
            if (v != 0 && v != 1)
                return false;
            on->setChecked(v == 1);
            off->setChecked(v != 1);
            return true;
        },
        [on, off] { clearSwitch(on, off); });
}

std::function<bool()> Unknowns::failed() const
{
    return [failed = m_failed] { return *failed; };
}

}  // namespace valueWidgets

namespace valueDetail {
// With GCC or Clang the mangled name is demangled; the buffer comes from malloc and so is released
// with std::free. If demangling fails, or on other compilers, the raw type_info name is returned.
QByteArray typeName(const std::type_info& type)
{
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status == 0 && name)
        return QByteArray(name.get());
#endif
    return QByteArray(type.name());
}
}  // namespace valueDetail

bool DeviceValue::known() const
{
    return m_slot->known();
}

bool DeviceValue::holds() const
{
    return m_slot->holds();
}

bool DeviceValue::changed() const
{
    return m_slot->changed();
}

ValuePage::ValuePage(QPointer<device> dev, QWidget* parent) : ui_device_settings_baseclass(parent), m_device(dev) {}

// For example, the operation "read" with the answer "int" gives "<class>::read()::<lambda(int)>",
// and an empty answer gives "<class>::read()::<lambda>".
QByteArray ValuePage::callbackName(const char* operation, const QByteArray& answer) const
{
    QByteArray name = QByteArray(metaObject()->className()) + "::" + operation + "()::<lambda";
    if (!answer.isEmpty())
        name += "(" + answer + ")";
    return name + ">";
}

void ValuePage::read()
{
    // Without a device no read is sent, and failReadLater reports the failure instead.
    if (deviceGone(m_device, metaObject()->className()))
        return failReadLater();
    // The counters are reset before any request goes out, so a fresh read does not count answers
    // left over from an earlier one.
    m_answers = 0;
    m_readFailed = false;
    for (size_t i = 0; i < m_values.size(); ++i) {
        const QByteArray where = callbackName("read", m_values[i].m_slot->readAnswer);
        // Each callback captures its own index, so answers can arrive in any order.
        m_values[i].m_slot->read(*m_device, guarded(this, where, [i](ValuePage* p, const std::function<bool()>& show) {
                                     p->takeAnswer(i, show);
                                 }));
    }
}

void ValuePage::takeAnswer(size_t i, const std::function<bool()>& show)
{
    const DeviceValue::Slot& v = *m_values[i].m_slot;
    // A value that gave no answer counts as a failure unless it has an onFailedRead handler that
    // returns false.
    if (!show() && (!v.failedRead || v.failedRead()))
        m_readFailed = true;
    // readStatus is emitted only once as many answers have come as there are values; with three
    // values the third answer emits it, whatever the order.
    if (++m_answers < int(m_values.size()))
        return;
    const bool failed = m_readFailed;
    m_answers = 0;
    m_readFailed = false;
    Q_EMIT readStatus(failed, QString());
}

void ValuePage::write()
{
    // Nothing is sent when no value differs from the one last read.
    if (!isChanged())
        return;
    if (deviceGone(m_device, metaObject()->className()))
        return failWriteLater();
    // After the write is answered the page reads again, so the widgets show what the gauge now
    // holds.
    send(0, [this](bool failed) {
        Q_EMIT writeStatus(failed, QString());
        read();
    });
}

void ValuePage::send(int i, std::function<void(bool failed)> answered)
{
    // When the device is gone the answer callback is never called.
    if (!m_device)
        return;
    const DeviceValue::Slot& v = *value(i).m_slot;
    const QByteArray where = callbackName("write", v.writeAnswer);
    // The log text is copied into the callback so that the callback does not need the slot.
    const char* failedLog = v.failedLog;
    v.write(*m_device, DeviceValue::Answered(guarded(this, where, [answered, failedLog](ValuePage*, bool failed) {
                if (failed && failedLog)
                    qDebug() << failedLog;
                answered(failed);
            })));
}

bool ValuePage::isChanged()
{
    for (const DeviceValue& v : m_values)
        if (v.changed())
            return true;
    return false;
}

// The version always comes first; without a save function the block holds only the version.
QByteArray ValuePage::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << m_version;
    if (m_save)
        m_save(s);
    return b;
}

bool ValuePage::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    s >> version;
    // A block that is too short, carries another version, or arrives on a page without a loader is
    // refused before any value is read.
    if (s.status() != QDataStream::Ok || version != m_version || !m_load)
        return false;
    return m_load(s);
}

void ValuePage::setFactoryDefaults()
{
    // Factory values are applied only after the first declared value has been read from the gauge.
    if (!m_values.empty() && m_values.front().known() && m_defaults)
        m_defaults();
}
