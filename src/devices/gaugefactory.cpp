#include "gaugefactory.h"

#include "services.h"

gaugeFactory::~gaugeFactory()
{
    Services& services = lmServices();
    if (services.gauges == this)
        services.gauges = nullptr;
}

gaugeFactory* gaugeFactory::instance()
{
    return lmServices().gauges;
}
