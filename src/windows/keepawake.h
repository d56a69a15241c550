#pragma once
// Keeps the computer from sleeping while any measurement window measures. Windows report
// their measuring state; the backend's request is taken when the first window starts and
// released when the last one stops or goes away.

#include <QObject>
#include <QSet>

class keepAwakeBackend
{
public:
    virtual ~keepAwakeBackend();
    virtual void request() = 0;
    virtual void release() = 0;
};

// A sleep inhibitor taken from logind over the system bus. Where the service does not answer it
// logs once and does nothing.
class logindInhibitor : public keepAwakeBackend
{
public:
    ~logindInhibitor() override;
    void request() override;
    void release() override;
    bool isHolding() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_warned = false;
};

class keepAwake : public QObject
{
    Q_OBJECT
public:
    static keepAwake* instance();
    // Not owned; nullptr returns to the logind backend.
    void setBackend(keepAwakeBackend* backend);
    // who measures (on) or stopped measuring (off); idempotent per holder.
    void setMeasuring(const QObject* who, bool on);
    bool isHeld() const { return m_held; }
    int holders() const { return m_holders.size(); }

private:
    keepAwakeBackend* backend();

    QSet<const QObject*> m_holders;
    keepAwakeBackend* m_backend = nullptr;
    logindInhibitor m_logind;
    bool m_held = false;
};
