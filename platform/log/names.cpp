// Aliases (newest first, exact names) and the name pool (sorted, unique,
// never freed). Both live for the whole run; a lock guards them since the
// window thread may register names.
#include "platform/log/names.h"

#include "platform/log/log.h"

#include <cctype>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <utility>

static std::mutex names_mutex;
// push_front keeps references to the other entries valid.
static std::deque<std::pair<std::string, std::string>> alias_list;
static std::set<std::string, std::less<>> name_pool;

static const char* alias_find(const char* name)
{
    for (const auto& entry : alias_list)
        if (entry.first == name)
            return entry.second.c_str();
    return name;
}

const char* alias_resolve(const char* name)
{
    std::lock_guard<std::mutex> lock(names_mutex);
    return alias_find(name);
}

int alias_add(const char* alias, const char* target)
{
    std::unique_lock<std::mutex> lock(names_mutex);
    if (alias_find(alias) != alias) {
        lock.unlock();
        log_printf("Second alias for '%s' ('%s') ignored\n", alias, target);
        return 0;
    }
    try {
        alias_list.emplace_front(alias, target);
    } catch (const std::bad_alloc&) {
        lock.unlock();
        log_printf("Can't alias %s to %s -- out of memory\n", alias, target);
        return 0;
    }
    return 1;
}

const char* name_intern(const char* text)
{
    std::lock_guard<std::mutex> lock(names_mutex);
    try {
        return name_pool.emplace(text).first->c_str();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

static int name_fold(unsigned char c)
{
    if (isspace(c) || c == '_')
        c = ' ';
    return tolower(c);
}

int name_compare_loose(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        if (!*p || !*q)
            return int(*p) - int(*q);
        int x = name_fold(*p), y = name_fold(*q);
        if (x != y)
            return x - y;
    }
}
