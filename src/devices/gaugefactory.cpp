#include "gaugefactory.h"

namespace {
gaugeFactory* g_gaugeFactory = nullptr;
}

gaugeFactory::~gaugeFactory()
{
    if (g_gaugeFactory == this)
        g_gaugeFactory = nullptr;
}

gaugeFactory* gaugeFactory::instance()
{
    return g_gaugeFactory;
}

void gaugeFactory::setInstance(gaugeFactory* factory)
{
    g_gaugeFactory = factory;
}
