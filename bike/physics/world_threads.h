#pragma once
// A pool of threads for the bikes' own work in a race step, each bike's
// share writing only that bike's state (the terrain tests worked out
// ahead). The world step itself stays on the stepping thread: ODE's
// threaded island stepping gives other bodies than its single-threaded
// step, and other ones again from run to run, so the race would no longer
// be a function of its inputs. The world module starts the pool with the
// world and stops it before the world goes.

// Pool threads on this machine: its hardware threads, capped; 1 where it
// has only one.
unsigned physics_threads_default();

// Runs the work on `count` threads from now, the calling thread one of
// them (1: on the calling thread alone; at most 64), replacing any pool;
// 1 for success.
int physics_threads_set(unsigned count);

// The threads the work runs on now (1 without a pool).
unsigned physics_threads_count();

// Runs work(context, i) for every i in [0, count) on the pool's threads
// (on the calling thread without a pool) and returns when all are done.
// The calls run in any order and at once: each must write only state of
// its own index.
void physics_threads_run(void (*work)(void* context, int index), void* context, int count);

// Joins and frees the pool; nothing when there is none.
void physics_threads_stop();
