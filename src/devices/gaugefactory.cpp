/*
 * Reaches the gauge factory through the services' registry, held there unowned.
 */
#include "gaugefactory.h"

#include "services.h"

gaugeFactory::~gaugeFactory() = default;

gaugeFactory* gaugeFactory::instance()
{
    return lmServices().gauges;
}
