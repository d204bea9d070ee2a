#pragma once
// Series and their results: not built yet.

void series_load_all();
void series_record_result();
// The running points-series event's name, null outside a series.
const char* series_event_name();
