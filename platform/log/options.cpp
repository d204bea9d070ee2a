// BRAM_OPTIONS is fetched once, on the first query, and searched for the
// key "[name:" anywhere in it, case-sensitively.
#include "platform/log/options.h"

#include "platform/log/log.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Answers setting queries by text search in one cached environment string: opt_value finds the
// text after a key, and opt_bool and opt_int parse it or return the caller's fallback.
static const char* opt_text;

static const char* opt_value(const char* name)
{
    if (!opt_text) {
        const char* env = getenv("BRAM_OPTIONS");
        // An unset variable is kept as empty text, since null means not fetched yet.
        opt_text = env ? env : "";
    }
    char key[64];
    snprintf(key, sizeof key, "[%.60s:", name);
    const char* hit = strstr(opt_text, key);
    return hit ? hit + strlen(key) : nullptr;
}

int opt_bool(const char* name, int fallback)
{
    const char* v = opt_value(name);
    if (!v)
        return fallback;
    // The bracket is part of the match, so "yes please]" is unrecognized.
    if (strncmp(v, "yes]", 4) == 0 || strncmp(v, "on]", 3) == 0)
        return 1;
    if (strncmp(v, "no]", 3) == 0 || strncmp(v, "off]", 4) == 0)
        return 0;
    log_printf("unrecognized setting for %s\n", name);
    return fallback;
}

int opt_int(const char* name, int fallback)
{
    const char* v = opt_value(name);
    if (!v)
        return fallback;
    char* end = nullptr;
    long n = strtol(v, &end, 10);
    if (end == v) {
        log_printf("unrecognized setting for %s\n", name);
        return fallback;
    }
    // long can be wider than int, so large values are clamped: 3000000000 gives INT_MAX.
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return int(n);
}

void opt_test_reset()
{
    opt_text = nullptr;
}
