#pragma once
// The settings framework's page base class.
#include "settingspagebase_shim.h"
