#pragma once
// The simulator's line as the interface list would hand it to a search.

#include <QPointer>

#include "dev_manager.h"
#include "fakeservices.h"
#include "gaugesim.h"
#include "interface_t.h"
#include "lmconf.h"
#include "orv_rs485.h"
#include "simports.h"
#include "recordingprompts.h"

// Addresses 1 to 3 at 9600 baud only, to keep searches short.
inline ioDescription_t* shortBus()
{
    static ioDescription_t io;
    io.type = QStringLiteral("RS485");
    io.baudrates = {9600};
    io.addresses = {1, 2, 3};
    io.protocol = QStringLiteral("ovV1");
    return &io;
}

inline interface_t simInterface(const GaugeSimulator& sim, ioDescription_t* io = shortBus())
{
    interface_t i;
    i.portName = sim.portName();
    i.identifier = QStringLiteral("SP#") + sim.portName();
    i.type = QStringLiteral("Serial");
    i.settings = QStringLiteral("9600");
    i.enabled = true;
    i.status = interface_t::Usable;
    i.ioDescriptions = {io};
    return i;
}

// Closes every interface a manager opened when the test ends, however it ends. A transport left
// open keeps its line (and the line's lock file) after the simulator is gone, and a later
// simulator may be given the same pseudo-terminal name.
class closeInterfacesAtEnd
{
public:
    explicit closeInterfacesAtEnd(dev_manager& mgr) : mgr_(mgr) {}
    ~closeInterfacesAtEnd()
    {
        const QList<QPointer<orv_rs485>> open = mgr_.getOpenInterfaces();
        for (const QPointer<orv_rs485>& tif : open)
            mgr_.closeInterface(tif);
    }

private:
    dev_manager& mgr_;
};

// The pop-up texts a device manager hands to the window, as (text, warning).
class NoticeLog
{
public:
    explicit NoticeLog(dev_manager& mgr)
        : connection(QObject::connect(&mgr, &dev_manager::deviceNotice,
                                      [this](const QString& text, bool warning) { notices.append({text, warning}); }))
    {
    }
    ~NoticeLog() { QObject::disconnect(connection); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    bool hasText(const QString& fragment) const
    {
        for (const auto& n : notices)
            if (n.first.contains(fragment))
                return true;
        return false;
    }

    QList<QPair<QString, bool>> notices;

private:
    QMetaObject::Connection connection;
};

// The seams every simulator-backed test installs: recorded message boxes and simulator ports.
struct SimSeams
{
    RecordingUserPrompt prompt;
    SimPortEnumerator ports;
    std::unique_ptr<FakeServices> services;

    FakeServices& install()
    {
        services = std::make_unique<FakeServices>();
        services->userPrompt = &prompt;
        services->ports = &ports;
        return *services;
    }
    void uninstall() { services.reset(); }
    void reset()
    {
        prompt.clear();
        ports.clear();
    }
};
