#pragma once
// Registers every page kind of this library with the settings dialog's page factory. Call once
// at start-up, before the first settings dialog opens.
void registerSettingsPages();
