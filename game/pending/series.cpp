/*
 * Keeps no series, so the event name is null, as outside a series.
 */
#include "game/pending/series.h"

void series_load_all() {}
void series_record_result() {}
const char* series_event_name() { return nullptr; }
