#include "services.h"

#include "lmconf.h"
#include "settingsmanager.h"

namespace {
std::atomic<Services*> s_installed{nullptr};
}

Services& lmServices()
{
    static Services defaults;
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

QPair<QString, double> Services::pressureUnit() const
{
    if (pressureUnitSource)
        return pressureUnitSource();
    if (settingsManager* m = settingsStore())
        return qMakePair(m->getPressureUnitName(), m->getPressureUnitFactor());
    return qMakePair(QStringLiteral("mbar"), 1.0);
}

const lmConf* Services::configuration() const
{
    return gaugeConf ? gaugeConf : g_lmConf;
}

QDateTime Services::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}
