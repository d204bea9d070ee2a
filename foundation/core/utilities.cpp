// Core utilities. Main thread only. The random state is program-wide and
// lives for the whole run.
#include "foundation/core/utilities.h"

#include "foundation/core/growable_array.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

static void heap_swap(unsigned char* a, unsigned char* b, int size)
{
    for (int i = 0; i < size; i++) {
        unsigned char t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Restores the heap below element a, given that both its subtrees are heaps already; elements from
// n on are left alone. The larger child moves up until neither child exceeds the sinking element.
static void heap_sift_down(unsigned char* base, int a, int n, int size, util_compare_fn cmp)
{
    int b = 2 * a + 1;
    while (b < n) {
        // An element may have a left child only: with n = 4 and a = 1, b is 3 and there is no
        // element 4 to compare.
        if (b + 1 < n && cmp(base + size_t(b + 1) * size, base + size_t(b) * size) > 0)
            b++;
        if (cmp(base + size_t(b) * size, base + size_t(a) * size) <= 0)
            return;
        heap_swap(base + size_t(a) * size, base + size_t(b) * size, size);
        a = b;
        b = 2 * b + 1;
    }
}

void util_heap_sort(void* base, int count, int size, util_compare_fn cmp)
{
    auto* bytes = static_cast<unsigned char*>(base);
    // Starts at the last element that has a child, 1 for a count of 5, and works back so that
    // subtrees are ready first. Counts of 0 and 1 skip the loop.
    for (int a = count / 2 - 1; a >= 0; a--)
        heap_sift_down(bytes, a, count, size, cmp);
    for (int n = count; n > 0;) {
        n--;
        // The root is the largest left, so it takes the last place of the shrinking heap, which
        // yields ascending order.
        heap_swap(bytes, bytes + size_t(n) * size, size);
        heap_sift_down(bytes, 0, n, size, cmp);
    }
}

static util_fatal_hooks fatal_hooks;

void util_set_fatal_hooks(const util_fatal_hooks* hooks)
{
    // The table is copied, so the caller's need not outlive the call.
    fatal_hooks = hooks ? *hooks : util_fatal_hooks{};
}

void util_fatal_out_of_memory()
{
    if (fatal_hooks.close_audio)
        fatal_hooks.close_audio();
    if (fatal_hooks.close_window)
        fatal_hooks.close_window();
    if (fatal_hooks.message_box)
        fatal_hooks.message_box("Error", "Out of virtual memory");
    else
        fputs("Error: Out of virtual memory\n", stderr);
    exit(1);
}

void* mem_alloc_or_die(int size)
{
    assert(size >= 0);
    // malloc(0) may return null, which would pass for running out of memory; one byte avoids that.
    void* p = malloc(size > 0 ? size_t(size) : 1);
    if (!p)
        util_fatal_out_of_memory();
    return p;
}

mem_string str_replace_suffix(const char* name, const char* old_suffix, const char* new_suffix)
{
    size_t n = strlen(name), o = strlen(old_suffix), w = strlen(new_suffix);
    // The length test comes first, so the comparison never starts before the name.
    if (n < o || memcmp(name + n - o, old_suffix, o) != 0)
        return nullptr;
    size_t head = n - o;
    mem_string out(static_cast<char*>(mem_alloc_or_die(int(head + w + 1))));
    memcpy(out.get(), name, head);
    memcpy(out.get() + head, new_suffix, w + 1);
    return out;
}

// The classic portable linear congruential generator, top 15 bits of the
// upper half; starts as if seeded with 1.
static uint32_t rand15_state = 1;

int util_rand15()
{
    rand15_state = rand15_state * 1103525245u + 12345u;
    return int((rand15_state >> 16) & 0x7fff);
}
