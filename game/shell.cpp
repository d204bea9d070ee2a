/*
 * Holds the storage for the quit flag and program record.
 */
#include "game/shell.h"

volatile std::sig_atomic_t quit_requested;

program_record program;
