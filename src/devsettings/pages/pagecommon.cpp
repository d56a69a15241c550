#include "pagecommon.h"

#include "lmconf.h"
#include "settingsmanager.h"

namespace pageCommon {

double unitFactor()
{
    return g_settingsManager ? g_settingsManager->getPressureUnitFactor() : 1.0;
}

QString unitName()
{
    return g_settingsManager ? g_settingsManager->getPressureUnitName() : QStringLiteral("mbar");
}

const lmConf* config()
{
    return g_lmConf;
}

}  // namespace pageCommon
