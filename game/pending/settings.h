#pragma once
// The stability preset, skin lists and the settings file: not built yet.
// These stand-ins keep the defaults.

int settings_apply_stability(int stability);
void settings_build_skin_choices();
void config_read();
void config_write();
