#pragma once
// Series and their results: not built yet.

void series_load_all();
void series_record_result();
