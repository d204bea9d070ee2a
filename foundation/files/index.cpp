// The file index. Building it: scan each data folder (its number as the
// source), sort, read the directory of every ".saf" found (each archive
// takes the next number after the folders, in index order), sort again.
// Order: data name in byte order, then source, then the order in which the
// entries were added, so equal names resolve to the user folder before the
// installation folder before the archives, in the order of their names.
// Lookups ignore ASCII case and use a second, case-folded order with the
// index position as the tie-break, which gives the same answer as walking
// the index from the start.
#include "foundation/files/index.h"

#include "foundation/files/archive.h"
#include "foundation/core/console.h"
#include "foundation/files/data_name.h"
#include "foundation/files/folders.h"
#include "platform/host/host.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace {

struct index_state {
    bool built = false;
    std::vector<file_index_entry> entries;
    std::vector<int> sequence;          // order of adding, for ties
    std::deque<std::string> paths;      // stable storage for entry paths
    std::vector<std::string> folded;    // lower-case names, by entry
    std::vector<int> by_folded;         // entry numbers in folded order
    std::vector<const char*> names;     // distinct names, null-ended
};

index_state index;

void index_add(file_index_entry entry)
{
    index.sequence.push_back(int(index.entries.size()));
    index.entries.push_back(std::move(entry));
}

using folder_id = std::pair<uint64_t, uint64_t>;

// Adds every file below the folder. Folders already visited (by device and
// inode) are not entered again, so a link cycle ends.
int index_scan_folder(const std::string& folder, size_t root_length, int source,
                      std::set<folder_id>& visited)
{
    std::vector<std::string> names;
    if (!host_list_folder(folder.c_str(), names))
        return 0;
    std::string base = folder;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    for (const std::string& leaf : names) {
        std::string path = base + "/" + leaf;
        host_status st;
        if (!host_stat(path.c_str(), &st))
            continue;
        if (st.is_folder) {
            if (visited.insert({st.device, st.inode}).second)
                index_scan_folder(path, root_length, source, visited);
            continue;
        }
        std::string name = path.substr(root_length);
        if (!data_name_is_safe(name))
            continue;
        if (!st.is_regular) {
            console_printf("Warning: %s skipped: not a regular file\n", path.c_str());
            continue;
        }
        index.paths.push_back(std::move(path));
        int size = st.size > INT_MAX ? INT_MAX : int(st.size);
        index_add({index.paths.back().c_str(), std::move(name), 0, size, source});
    }
    return 1;
}

void index_sort()
{
    std::vector<int> order(index.entries.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = int(i);
    auto& e = index.entries;
    auto& seq = index.sequence;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (int c = e[size_t(a)].name.compare(e[size_t(b)].name))
            return c < 0;
        if (e[size_t(a)].source != e[size_t(b)].source)
            return e[size_t(a)].source < e[size_t(b)].source;
        return seq[size_t(a)] < seq[size_t(b)];
    });
    std::vector<file_index_entry> sorted;
    std::vector<int> sorted_seq;
    sorted.reserve(order.size());
    for (int i : order) {
        sorted.push_back(std::move(e[size_t(i)]));
        sorted_seq.push_back(seq[size_t(i)]);
    }
    e = std::move(sorted);
    seq = std::move(sorted_seq);
}

int index_read_archives(int first_number)
{
    int number = first_number;
    size_t count = index.entries.size();
    std::vector<archive_member> members;
    for (size_t i = 0; i < count; i++) {
        const file_index_entry& archive = index.entries[i];
        if (archive.name.size() <= 4 || !archive.name.ends_with(".saf"))
            continue;
        int source = number++;
        const char* path = archive.path;
        if (!archive_read_directory(path, members))
            continue;
        for (archive_member& m : members)
            index_add({path, std::move(m.name), m.offset, m.size, source});
    }
    return number;
}

char fold(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string fold_name(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = fold(c);
    return out;
}

void index_build_lookup()
{
    index.folded.clear();
    for (const file_index_entry& e : index.entries)
        index.folded.push_back(fold_name(e.name));
    index.by_folded.resize(index.entries.size());
    for (size_t i = 0; i < index.by_folded.size(); i++)
        index.by_folded[i] = int(i);
    std::sort(index.by_folded.begin(), index.by_folded.end(), [](int a, int b) {
        if (int c = index.folded[size_t(a)].compare(index.folded[size_t(b)]))
            return c < 0;
        return a < b;
    });

    index.names.clear();
    for (const file_index_entry& e : index.entries)
        if (index.names.empty() || e.name != index.names.back())
            index.names.push_back(e.name.c_str());
    index.names.push_back(nullptr);
}

// The lowest index position whose folded name equals `key`, or -1.
int index_first_folded(const std::string& key)
{
    auto it = std::lower_bound(index.by_folded.begin(), index.by_folded.end(), key,
                               [](int e, const std::string& k) { return index.folded[size_t(e)] < k; });
    if (it == index.by_folded.end() || index.folded[size_t(*it)] != key)
        return -1;
    return *it;
}

}  // namespace

int file_index_build()
{
    if (index.built)
        return 1;
    index.built = true;
    int folder_count = 0;
    for (; const char* folder = data_folder(folder_count); folder_count++) {
        std::set<folder_id> visited;
        host_status st;
        if (host_stat(folder, &st))
            visited.insert({st.device, st.inode});
        index_scan_folder(folder, std::char_traits<char>::length(folder), folder_count, visited);
    }
    index_sort();
    index_read_archives(folder_count);
    index_sort();
    index_build_lookup();
    return 1;
}

const file_index_entry* file_index_find(const char* name, int* gzip)
{
    *gzip = 0;
    file_index_build();
    if (!data_name_is_safe(name))
        return nullptr;
    std::string key = fold_name(name);
    int plain = index_first_folded(key);
    int packed = index_first_folded(key + ".gz");
    if (plain < 0 && packed < 0)
        return nullptr;
    if (packed >= 0 && (plain < 0 || packed < plain)) {
        *gzip = 1;
        return &index.entries[size_t(packed)];
    }
    return &index.entries[size_t(plain)];
}

const char* const* file_list_all()
{
    file_index_build();
    return index.names.data();
}

void file_index_test_reset()
{
    index = index_state{};
}
