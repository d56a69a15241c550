#include "valuepage.h"

#include <QAbstractButton>
#include <QComboBox>

namespace valueWidgets {

std::function<DeviceValue::Code(int)> showRow(QComboBox* box)
{
    return [box](int v) -> DeviceValue::Code {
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

bool DeviceValue::known() const
{
    return m_slot->known();
}

bool DeviceValue::changed() const
{
    return m_slot->changed();
}

ValuePage::ValuePage(QPointer<device> dev, QWidget* parent) : ui_device_settings_baseclass(parent), m_device(dev) {}

void ValuePage::read()
{
    if (deviceGone(m_device, metaObject()->className()))
        return failReadLater();
    m_answers = 0;
    m_readFailed = false;
    const char* where = metaObject()->className();
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i].m_slot->read(*m_device, guarded(this, where, [i](ValuePage* p, const std::function<bool()>& show) {
                                     p->takeAnswer(i, show);
                                 }));
}

void ValuePage::takeAnswer(size_t i, const std::function<bool()>& show)
{
    const DeviceValue::Slot& v = *m_values[i].m_slot;
    if (!show() && (!v.failedRead || v.failedRead()))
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
    if (!isChanged())
        return;
    if (deviceGone(m_device, metaObject()->className()))
        return failWriteLater();
    send(0, [this](bool failed) {
        Q_EMIT writeStatus(failed, QString());
        read();
    });
}

void ValuePage::send(int i, std::function<void(bool failed)> answered)
{
    if (!m_device)
        return;
    const DeviceValue::Slot& v = *value(i).m_slot;
    const char* where = metaObject()->className();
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
    if (s.status() != QDataStream::Ok || version != m_version || !m_load)
        return false;
    return m_load(s);
}

void ValuePage::setFactoryDefaults()
{
    if (!m_values.empty() && m_values.front().known() && m_defaults)
        m_defaults();
}
