/*
 * Hashes integer lattice points to fixed values, blends them smoothly in between, and sums octaves
 * of the result.
 */
#include "noise.h"

#include <cmath>

static double lattice(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps on overflow, so negative coordinates hash predictably too.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits, 0 to 16777215, map onto -1 to 1.
    return (h & 0xffffff) / 8388607.5 - 1.0;
}

double noise_value(double x, double y, uint32_t seed, int period)
{
    double fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    double u = x - fx, v = y - fy;
    // Flattens the slope to zero at both cell edges, so neighbouring cells join without a crease.
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    auto at = [&](int a, int b) {
        if (period > 0) {
            // The second remainder handles negatives: with period 4, -1 becomes 3.
            a = ((a % period) + period) % period;
            b = ((b % period) + period) % period;
        }
        return lattice(a, b, seed);
    };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

double noise_fbm(double x, double y, uint32_t seed, int octaves, int period)
{
    double sum = 0, amp = 0.5, freq = 1;
    for (int i = 0; i < octaves; i++) {
        // The period grows with the frequency, so every octave repeats over the same distance.
        sum += amp * noise_value(x * freq, y * freq, seed + i * 101, period > 0 ? period * (int)freq : 0);
        amp *= 0.5;
        freq *= 2;
    }
    return sum * 2;
}
