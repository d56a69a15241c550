#pragma once
// The settings framework's page base class.
#include "device_settings_baseclass.h"
