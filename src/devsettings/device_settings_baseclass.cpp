/*
 * Shared helpers behind every settings page: the display pressure unit, the version prefix of a
 * profile block, and the delayed failure answers. The three "Later" helpers post their signal
 * through a zero-delay timer, so readStatus or writeStatus is never emitted while read() or
 * write() is still on the stack. A failed write is followed by read(), so the widgets go back to
 * what the gauge reports.
 */
#include "device_settings_baseclass.h"

#include "device.h"
#include "services.h"

#include <QDataStream>
#include <QTimer>

ui_device_settings_baseclass::ui_device_settings_baseclass(QWidget* parent) : QWidget(parent) {}

ui_device_settings_baseclass::~ui_device_settings_baseclass() = default;

QPair<QString, double> ui_device_settings_baseclass::displayPressureUnit()
{
    return lmServices().pressureUnit();
}

qint32 ui_device_settings_baseclass::blockVersion(const QByteArray& data)
{
    QDataStream in(data);
    // Stays -1 when the stream runs short. For example, a two-byte block sets ReadPastEnd and so
    // yields -1, whatever was stored.
    qint32 version = -1;
    in >> version;
    return in.status() == QDataStream::Ok ? version : -1;
}

// The timers run only while the page exists (it is their context object).
void ui_device_settings_baseclass::failReadLater(const QString& msg)
{
    QTimer::singleShot(0, this, [this, msg] { Q_EMIT readStatus(true, msg); });
}

void ui_device_settings_baseclass::failWriteLater(const QString& msg)
{
    // The timer's context only guards until the lambda starts. The emit can run a receiver that
    // deletes this page, so the follow-up read() checks self.
    QPointer<ui_device_settings_baseclass> self(this);
    QTimer::singleShot(0, this, [self, msg] {
        Q_EMIT self->writeStatus(true, msg);
        if (self)  // a receiver of the status may have closed the dialog
            self->read();
    });
}

void ui_device_settings_baseclass::refuseWriteLater(const QString& msg)
{
    QTimer::singleShot(0, this, [this, msg] { Q_EMIT writeStatus(true, msg); });
}

bool ui_device_settings_baseclass::deviceGone(const QPointer<device>& dev, const char* where)
{
    if (dev)
        return false;
    qDebug() << where << "device pointer is zero";
    return true;
}
