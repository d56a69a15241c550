/*
 * Resolves each process-wide service through one atomically swapped pointer. lmServices() returns
 * the installed Services, or a static all-unset one when none is installed. Each lookup falls back
 * from its member to the matching global or to the real clock. Scopes must end in the reverse
 * order of their creation, because each one restores the pointer it replaced.
 */
#include "services.h"

#include "lmconf.h"
#include "settingsmanager.h"

namespace {
std::atomic<Services*> s_installed{nullptr};
}

const Services& lmServices()
{
    // Built on first use; C++ makes this initialisation thread-safe.
    static const Services defaults;
    Services* s = s_installed.load();
    return s ? *s : defaults;
}

ServicesScope::ServicesScope(Services& services) : previous(s_installed.exchange(&services)) {}

ServicesScope::~ServicesScope()
{
    s_installed.store(previous);
}

settingsManager* Services::settingsStore() const
{
    return settings ? settings : g_settingsManager;
}

QSettings* Services::userSettings() const
{
    if (settingsManager* m = settingsStore())
        return m->store();
    return g_settings;
}

QPair<QString, double> Services::pressureUnit(UnitName name) const
{
    // A replaced unit has a single name.
    if (pressureUnitSource)
        return pressureUnitSource();
    if (settingsManager* m = settingsStore()) {
        if (name == UnitName::Key)
            return m->getPressureUnit();
        return qMakePair(m->getPressureUnitName(), m->getPressureUnitFactor());
    }
    // With no manager at all: mbar with factor 1, the internal unit itself.
    return qMakePair(QStringLiteral("mbar"), 1.0);
}

const lmConf* Services::configuration() const
{
    return conf ? conf : g_lmConf;
}

QDateTime Services::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}
