#pragma once
// A small fixed-seed generator for tests: the same numbers on every run.
#include <cstdint>

struct test_lcg {
    uint32_t seed;
    uint32_t operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};
