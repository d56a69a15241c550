/*
 * Implements the value-page machinery. Each registered DeviceValue reads the gauge, shows the
 * answer in widgets and keeps the code shown as its last value. The page counts answers and emits
 * one readStatus once every value has answered. write() sends value 0 when anything changed, then
 * emits writeStatus and reads again. getData and setData wrap the profile callbacks behind a
 * version number, and the valueWidgets helpers build show and current functions for combo boxes
 * and two-button switches.
 */
#include "valuepage.h"

#include <QAbstractButton>
#include <QComboBox>

namespace valueWidgets {

std::function<DeviceValue::Code(int)> showRow(QComboBox* box)
{
    return [box](int v) -> DeviceValue::Code {
        // An out-of-range row returns no code, which the page counts as a failed read.
        if (v < 0 || v >= box->count())
            return {};
        box->setCurrentIndex(v);
        return v;
    };
}

std::function<DeviceValue::Code()> currentRow(QComboBox* box)
{
    return [box]() -> DeviceValue::Code {
        if (box->currentIndex() < 0)
            return {};  // no row has no code on the gauge: never sent
        return box->currentIndex();
    };
}

std::function<DeviceValue::Code(int)> showSwitch(QAbstractButton* on, QAbstractButton* off)
{
    return [on, off](int v) -> DeviceValue::Code {
        // Only 0 and 1 are shown; anything else returns no code.
        if (v != 0 && v != 1)
            return {};
        on->setChecked(v == 1);
        off->setChecked(v != 1);
        return v;
    };
}

std::function<DeviceValue::Code()> currentSwitch(QAbstractButton* on)
{
    return [on]() -> DeviceValue::Code { return on->isChecked() ? 1 : 0; };
}

}  // namespace valueWidgets

bool DeviceValue::changed() const
{
    // With no code shown yet, or no current function, the value never counts as changed; the same
    // holds when the widgets offer nothing to send.
    if (!m_last || !m_current)
        return false;
    const Code now = m_current();
    return now && *now != *m_last;
}

ValuePage::ValuePage(QPointer<device> dev, QWidget* parent) : ui_device_settings_baseclass(parent), m_device(dev) {}

void ValuePage::read()
{
    if (!m_device)
        return;
    // Counters reset before asking. With no values registered, no readStatus is ever emitted.
    m_answers = 0;
    m_readFailed = false;
    const char* where = metaObject()->className();
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i].m_read(*m_device, guarded(this, where, [i](ValuePage* p, const DeviceValue::Shower& show) {
                               p->takeAnswer(i, show);
                           }));
}

// A failed show keeps the previous last code. Example: with three values of which the second
// fails, the third answer emits readStatus(true) and resets the counters for the next round.
void ValuePage::takeAnswer(size_t i, const DeviceValue::Shower& show)
{
    DeviceValue& v = m_values[i];
    if (const DeviceValue::Code code = show())
        v.m_last = code;
    else if (!v.m_failed || v.m_failed())
        m_readFailed = true;
    if (++m_answers < int(m_values.size()))
        return;
    const bool failed = m_readFailed;
    m_answers = 0;
    m_readFailed = false;
    Q_EMIT readStatus(failed, QString());
}

void ValuePage::write()
{
    if (!isChanged() || !m_device)
        return;
    // After the write answer, success or not, the page reads again, so it shows the gauge's actual
    // state.
    send(0, [this](bool failed) {
        Q_EMIT writeStatus(failed, QString());
        read();
    });
}

void ValuePage::send(int i, std::function<void(bool failed)> answered)
{
    if (!m_device)
        return;
    const DeviceValue& v = value(i);
    const char* where = metaObject()->className();
    const char* failedLog = v.m_failedLog;
    v.m_write(*m_device, v.m_current().value_or(0),
              guarded(this, where, [answered, where, failedLog](ValuePage*, bool failed) {
                  if (failed && failedLog)
                      qDebug() << where << failedLog;
                  answered(failed);
              }));
}

bool ValuePage::isChanged()
{
    for (const DeviceValue& v : m_values)
        if (v.changed())
            return true;
    return false;
}

// The version goes first. setData rejects a short stream, a different version or a page without a
// load callback.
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
    if (!pageCommon::streamOk(s) || version != m_version || !m_load)
        return false;
    return m_load(s);
}

// Defaults apply only when the first value is known() and a defaults callback was set.
void ValuePage::setFactoryDefaults()
{
    if (!m_values.empty() && m_values.front().known() && m_defaults)
        m_defaults();
}
