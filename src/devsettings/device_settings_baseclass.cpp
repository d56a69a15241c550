#include "device_settings_baseclass.h"

#include "device.h"
#include "settingsmanager.h"

#include <QDataStream>
#include <QTimer>

namespace {
std::function<QPair<QString, double>()>& unitSource()
{
    static std::function<QPair<QString, double>()> source;
    return source;
}
}  // namespace

ui_device_settings_baseclass::ui_device_settings_baseclass(QWidget* parent) : QWidget(parent) {}

ui_device_settings_baseclass::~ui_device_settings_baseclass() = default;

QPair<QString, double> ui_device_settings_baseclass::displayPressureUnit()
{
    if (unitSource())
        return unitSource()();
    if (g_settingsManager)
        return qMakePair(g_settingsManager->getPressureUnitName(), g_settingsManager->getPressureUnitFactor());
    return qMakePair(QStringLiteral("mbar"), 1.0);
}

void ui_device_settings_baseclass::setPressureUnitSource(std::function<QPair<QString, double>()> source)
{
    unitSource() = std::move(source);
}

qint32 ui_device_settings_baseclass::blockVersion(const QByteArray& data)
{
    QDataStream in(data);
    qint32 version = -1;
    in >> version;
    return in.status() == QDataStream::Ok ? version : -1;
}

void ui_device_settings_baseclass::failReadLater(const QString& msg)
{
    QPointer<ui_device_settings_baseclass> self(this);
    QTimer::singleShot(0, this, [self, msg] {
        if (self)
            Q_EMIT self->readStatus(true, msg);
    });
}

void ui_device_settings_baseclass::failWriteLater(const QString& msg)
{
    QPointer<ui_device_settings_baseclass> self(this);
    QTimer::singleShot(0, this, [self, msg] {
        if (!self)
            return;
        Q_EMIT self->writeStatus(true, msg);
        if (self)
            self->read();
    });
}

bool ui_device_settings_baseclass::deviceGone(const QPointer<device>& dev, const char* where)
{
    if (dev)
        return false;
    qDebug() << where << "device pointer is zero";
    return true;
}
