/*
 * Forwards the display pressure unit's name and factor from the settings base class, and the
 * configuration from the service registry.
 */
#include "pagecommon.h"

#include "device_settings_baseclass.h"
#include "lmconf.h"
#include "services.h"

namespace pageCommon {

double unitFactor()
{
    return ui_device_settings_baseclass::displayPressureUnit().second;
}

QString unitName()
{
    return ui_device_settings_baseclass::displayPressureUnit().first;
}

const lmConf* config()
{
    return lmServices().configuration();
}

}  // namespace pageCommon
