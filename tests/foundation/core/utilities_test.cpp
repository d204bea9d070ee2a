/*
 * Exercises the core helpers: the heap sort, the growable array, suffix replacement, both random
 * number sources and the fatal out-of-memory path. Results are compared with independent
 * references where there are some, such as std::is_sorted and std::mt19937. The fatal path ends
 * the process, so those cases run as death tests, where a child process exits and the parent
 * inspects its exit code and standard error.
 */
#include "foundation/core/growable_array.h"
#include "foundation/core/rng.h"
#include "foundation/core/utilities.h"
#include "support/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct keyed {
    int key;
    int tag;
};

int by_key(const void* a, const void* b)
{
    // Subtraction cannot overflow here because the keys lie between 0 and 9; arbitrary ints would
    // need a comparison instead.
    return static_cast<const keyed*>(a)->key - static_cast<const keyed*>(b)->key;
}

TEST(HeapSort, SortsAnyCountAndKeepsEveryElement)
{
    std::mt19937 gen(7);
    for (int count : {0, 1, 2, 3, 7, 16, 17, 100, 1000}) {
        std::vector<keyed> v;
        for (int i = 0; i < count; i++)
            v.push_back({int(gen() % 10), i});  // many equal keys
        auto before = v;
        util_heap_sort(v.data(), count, sizeof(keyed), by_key);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(),
                                   [](const keyed& a, const keyed& b) { return a.key < b.key; }))
            << count;
        std::vector<int> tags_before, tags_after;
        // Packs key and tag into one number, which is unique per element because keys stay below
        // 16: tag 3 with key 7 gives 55. Comparing the sorted lists shows a lost or doubled
        // element without demanding any order among equal keys.
        for (auto& k : before) tags_before.push_back(k.tag * 16 + k.key);
        for (auto& k : v) tags_after.push_back(k.tag * 16 + k.key);
        std::sort(tags_before.begin(), tags_before.end());
        std::sort(tags_after.begin(), tags_after.end());
        EXPECT_EQ(tags_before, tags_after) << count;
    }
}

TEST(GrowableArray, StartsAt16AndDoubles)
{
    growable_array<int> a;
    ASSERT_EQ(array_init(a), 1);
    EXPECT_EQ(a.capacity, 16);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(array_append(a, i), 1);
    // Forty appends outgrow 16 and then 32, so two doublings end at 64.
    EXPECT_EQ(a.capacity, 64);
    EXPECT_EQ(a.count, 40);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(a[i], i);
    array_clear(a);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 64);
}

TEST(StrReplaceSuffix, Table)
{
    // A null want means that no string may come back. The rows show that the whole name may be the
    // suffix, that a name shorter than the suffix is refused, and that letter case counts.
    struct row {
        const char *name, *old_suffix, *new_suffix, *want;
    } rows[] = {
        {"a.png", ".png", "_norm.png", "a_norm.png"},
        {".png", ".png", "_spec.png", "_spec.png"},
        {"a.ppm", ".png", "_norm.png", nullptr},
        {"png", ".png", "x", nullptr},
        {"a.PNG", ".png", "x", nullptr},
        {"dir/b.png", ".png", "", "dir/b"},
    };
    for (auto& r : rows) {
        mem_string got = str_replace_suffix(r.name, r.old_suffix, r.new_suffix);
        if (r.want) {
            ASSERT_TRUE(got) << r.name;
            EXPECT_STREQ(got.get(), r.want);
        } else {
            EXPECT_FALSE(got) << r.name;
        }
    }
}

TEST(Rand15, StaysInRangeAndCoversIt)
{
    int lo = util_rand15_max, hi = 0;
    std::vector<int> seen(8);
    for (int i = 0; i < 100000; i++) {
        int r = util_rand15();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, util_rand15_max);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        // The top three of fifteen bits choose the bucket, so 4095 counts in bucket 0 and 4096 in
        // bucket 1. An even spread puts about 12500 draws in each.
        seen[size_t(r >> 12)]++;
    }
    EXPECT_LT(lo, 16);
    EXPECT_GT(hi, util_rand15_max - 16);
    for (int n : seen)
        EXPECT_GT(n, 10000);  // each eighth of the range is drawn
}

TEST(Rng, MatchesReferenceMersenneTwister)
{
    rng_seed(5489);
    EXPECT_EQ(rng_next(), 3499211612u);
    for (uint32_t seed : {5489u, 0u, 1u, 19650218u, 0xffffffffu}) {
        rng_seed(seed);
        std::mt19937 ref(seed);
        // The generator's state holds 624 words, so 2000 draws pass through several refills of it.
        for (int i = 0; i < 2000; i++)
            ASSERT_EQ(rng_next(), ref()) << "seed " << seed << " draw " << i;
    }
    rng_seed(5489);
    uint32_t v = 0;
    for (int i = 0; i < 10000; i++)
        v = rng_next();
    EXPECT_EQ(v, 4123659995u);
}

TEST(Rng, ReseedingRestartsTheSequence)
{
    rng_seed(38400);
    uint32_t a = rng_next(), b = rng_next();
    rng_seed(38400);
    EXPECT_EQ(rng_next(), a);
    EXPECT_EQ(rng_next(), b);
}

TEST(FatalPathDeathTest, DefaultWritesToStandardErrorAndExits1)
{
    EXPECT_EXIT(util_fatal_out_of_memory(), testing::ExitedWithCode(1),
                "Error: Out of virtual memory");
}

TEST(FatalPathDeathTest, HooksCloseAudioThenWindowThenShowTheBox)
{
    static util_fatal_hooks hooks{
        [] { fputs("audio;", stderr); },
        [] { fputs("window;", stderr); },
        [](const char* title, const char* text) { fprintf(stderr, "box %s/%s", title, text); },
    };
    // The hooks are installed inside the statement, hence in the child process, and the parent's
    // fatal path keeps its defaults. The pattern also fixes the order of the three calls.
    EXPECT_EXIT(
        {
            util_set_fatal_hooks(&hooks);
            util_fatal_out_of_memory();
        },
        testing::ExitedWithCode(1), "audio;window;box Error/Out of virtual memory");
}

TEST(FatalPathDeathTest, AllocationThatFailsTakesTheFatalPath)
{
    SKIP_UNDER_ASAN_WITH_ADDRESS_CAP();
    // The child caps its own address space at 1 GiB and then asks for almost 2 GiB, so the
    // allocation must fail whatever memory the machine has.
    EXPECT_EXIT(
        {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(1) << 30;
            setrlimit(RLIMIT_AS, &limit);
            mem_alloc_or_die(0x7fffffff);
        },
        testing::ExitedWithCode(1), "Out of virtual memory");
}

}  // namespace
