// Level-of-detail chain: the files beside a model named with "_lod" and a
// digit, and the pick by distance. LOD k takes over from the distance
// (2^k - bias) / scale on; a k whose 2^k does not exceed the bias is
// passed at any distance.
#include "foundation/model/model_internal.h"

#include <cmath>
#include <cstring>

float lod_bias = 0;
float lod_scale = 1;

std::string model_lod_path(const char* path, int digit)
{
    const char* dot = strrchr(path, '.');
    if (!dot)
        return {};
    std::string s(path, size_t(dot - path));
    s += "_lod";
    s += char('0' + digit);
    s += dot;
    return s;
}

model* model_pick_lod(model* head, const float pos[3], const float camera[3], float scale,
                      float bias)
{
    float d2 = 0;
    for (int i = 0; i < 3; ++i)
        d2 += (pos[i] - camera[i]) * (pos[i] - camera[i]);
    model* chosen = head;
    for (model* l = head->next_lod.get(); l; l = l->next_lod.get()) {
        float t = std::ldexp(1.0f, l->lod_index) - bias;
        if (t > 0 && scale * scale * d2 < t * t)
            break;
        chosen = l;
    }
    return chosen;
}
