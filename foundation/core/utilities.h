#pragma once
// Small services the whole game uses: an in-place heap sort, allocation
// that ends the program when memory runs out, a suffix replacement for
// file names and the 15-bit random source.
#include <cstdlib>
#include <memory>

// Sorts count elements of `size` bytes into ascending order of `cmp`
// (positive: a belongs after b). Not stable.
using util_compare_fn = int (*)(const void* a, const void* b);
void util_heap_sort(void* base, int count, int size, util_compare_fn cmp);

// What the fatal out-of-memory path does before its message box: the game
// shell sets these once the audio and the window exist. Each may be null.
struct util_fatal_hooks {
    void (*close_audio)();
    void (*close_window)();
    void (*message_box)(const char* title, const char* text);
};
// Null restores the default: the message on standard error only.
void util_set_fatal_hooks(const util_fatal_hooks* hooks);

// Closes audio and the window, shows "Error" / "Out of virtual memory" and
// exits with status 1.
[[noreturn]] void util_fatal_out_of_memory();

// A block of `size` bytes (free it with free()), or no return at all. For
// sizes the program chooses: sizes read from files are checked first.
void* mem_alloc_or_die(int size);

struct mem_free_deleter {
    void operator()(void* p) const { free(p); }
};
using mem_string = std::unique_ptr<char, mem_free_deleter>;

// The name with its old suffix (exact, case-sensitive) replaced by the new
// one, or null when the name does not end in the old suffix.
mem_string str_replace_suffix(const char* name, const char* old_suffix, const char* new_suffix);

// The game's 15-bit random numbers, 0..32767, for the draws that need not
// follow the race seed (engine misfires, editor variety).
constexpr int util_rand15_max = 32767;
int util_rand15();
