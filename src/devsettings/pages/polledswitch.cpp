/*
 * Drives an on/off button from a gauge. A one-second timer polls through the read op, and both
 * read answers and write acknowledgements end in showState. showState enables the button and hides
 * the unknown label only while the state is known. forDevice adapts a device's member-function
 * pair into the two ops.
 */
#include "polledswitch.h"

#include "device.h"

#include "pagecommon.h"

#include <QLabel>
#include <QPushButton>

// The first poll comes one second after construction, not at once.
PolledSwitch::PolledSwitch(QPushButton* button, QLabel* unknownLabel, ReadOp read, WriteOp write,
                           const char* writtenLog, QObject* parent)
    : QObject(parent),
      m_button(button),
      m_unknownLabel(unknownLabel),
      m_read(std::move(read)),
      m_write(std::move(write)),
      m_writtenLog(writtenLog)
{
    m_unknownLabel->hide();
    connect(&m_timer, &QTimer::timeout, this, &PolledSwitch::read);
    m_timer.start(1000);
}

PolledSwitch* PolledSwitch::forDevice(QPushButton* button, QLabel* unknownLabel, QPointer<device> dev,
                                      void (device::*readOp)(std::function<void(int)>),
                                      void (device::*writeOp)(qint32, std::function<void(int)>),
                                      const char* writtenLog, QObject* parent)
{
    // Each op holds its own QPointer copy and returns false once the device is gone, so read() can
    // clear the pending flag.
    return new PolledSwitch(
        button, unknownLabel,
        [dev, readOp](std::function<void(int)> cb) {
            if (!dev)
                return false;
            (dev.data()->*readOp)(std::move(cb));
            return true;
        },
        [dev, writeOp](qint32 v, std::function<void(int)> cb) {
            if (!dev)
                return false;
            (dev.data()->*writeOp)(v, std::move(cb));
            return true;
        },
        writtenLog, parent);
}

void PolledSwitch::read()
{
    // A gauge that does not answer takes longer than the tick: ask again only once it has.
    if (m_readPending || !m_read)
        return;
    m_readPending = true;
    const bool asked = m_read(guarded(this, Q_FUNC_INFO, [](PolledSwitch* self, int v) {
        self->m_readPending = false;
        // The driver's failure value: the gauge's state is not known.
        if (v < 0)
            self->showState(false, false);
        else
            self->showState(true, v != 0);
    }));
    // No request went out, so no answer will clear the flag. Without this reset polling would stop
    // for good.
    if (!asked)
        m_readPending = false;
}

void PolledSwitch::write(bool on)
{
    if (!m_write)
        return;
    const char* log = m_writtenLog;
    // The requested state is shown whatever r is. A nonzero r then asks for a read, which does
    // nothing while another read is still pending; that pending answer corrects the button
    // instead.
    m_write(on ? 1 : 0, guarded(this, Q_FUNC_INFO, [on, log](PolledSwitch* self, int r) {
        self->showState(true, on);
        qDebug() << Q_FUNC_INFO << log << r;
        // A refused switch shows the gauge's real state at once, not after the next tick.
        if (r != 0)
            self->read();
    }));
}

// An unknown state always shows as off and disables the button.
void PolledSwitch::showState(bool known, bool on)
{
    m_known = known;
    m_state = known && on;
    m_button->setEnabled(known);
    m_button->setChecked(m_state);
    m_unknownLabel->setVisible(!known);
}
