#pragma once
// The stability preset and the settings file: not built yet.
// These stand-ins keep the defaults.

int settings_apply_stability(int stability);
void config_read();
void config_write();
