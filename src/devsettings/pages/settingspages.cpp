/*
 * Registers each settings page kind with the page factory, tying the kind to the page class it
 * creates.
 */
#include "settingspages.h"

#include "page_adjust.h"
#include "page_aoc.h"
#include "page_autooff.h"
#include "page_cathodemode.h"
#include "page_cathodemode_pmt.h"
#include "page_controllerStatus.h"
#include "page_degas.h"
#include "page_digitalLogic.h"
#include "page_display_datasource.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_logging_interval.h"
#include "page_operating_hours.h"
#include "page_panelLock.h"
#include "page_transistionmode.h"
#include "page_unitswitch.h"
#include "settingspagefactory.h"

void registerSettingsPages()
{
    using F = settingsPageFactory;
    using K = settingsPageKind;
    // All kinds but aoc are registered through F::of. Registration must run before any dialog asks
    // the factory for a page.
    F::add(K::adjust, F::of<ui_device_settings_adjust>());
    F::add(K::degas, F::of<ui_device_settings_degas>());
    F::add(K::digitalLogic, F::of<ui_device_settings_digitalLogic>());
    F::add(K::gasCorrectionFactor, F::of<ui_device_settings_gas_correction_factor>());
    F::add(K::transistionMode, F::of<ui_device_settings_transistionmode>());
    F::add(K::cathodeModePmt, F::of<ui_device_settings_cathodemode_pmt>());
    F::add(K::cathodeMode, F::of<ui_device_settings_cathodemode>());
    F::add(K::filamentControl, F::of<ui_device_settings_filamentcontrol>());
    F::add(K::unitSwitch, F::of<ui_device_settings_unitswitch>());
    F::add(K::displayOrientation, F::of<ui_device_settings_display_orientation>());
    F::add(K::displayDataSource, F::of<ui_device_settings_display_datasource>());
    F::add(K::loggingInterval, F::of<ui_device_settings_logging_interval>());
    F::add(K::autoOff, F::of<ui_device_settings_autooff>());
    F::add(K::operatingHours, F::of<ui_device_settings_operating_hours>());
    F::add(K::controllerStatus, F::of<ui_device_settings_controllerStatus>());
    F::add(K::panelLock, F::of<ui_device_settings_panelLock>());
    // The aoc page is the only one registered through withChannel.
    F::add(K::aoc, F::withChannel<ui_device_settings_aoc>());
}
