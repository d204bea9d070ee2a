// The data folder list, built once from the environment:
//   0. the user folder, $XDG_DATA_HOME/Rutvale/ or ~/.local/share/Rutvale/,
//      left out when neither variable gives an absolute path;
//   1. the installation folder, $RV_HOME or the running program's folder.
// Every "@" name is tried in these folders in order, so the user's own copy
// of a file wins over the installed one and writes land in the user folder.
#include "foundation/files/folders.h"

#include "foundation/files/sys.h"
#include "platform/log/log.h"

#include <cstdlib>
#include <vector>

static std::vector<std::string> folders;
static bool folders_built;

std::string path_join_clean(const char* a, const char* b)
{
    std::string joined = std::string(a) + b;
    std::string out;
    for (char c : joined) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    return out;
}

static const char* env_absolute(const char* name)
{
    const char* v = getenv(name);
    return v && v[0] == '/' ? v : nullptr;
}

static void folders_build()
{
    folders_built = true;
    if (const char* xdg = env_absolute("XDG_DATA_HOME"))
        folders.push_back(path_join_clean(xdg, "/Rutvale/"));
    else if (const char* home = env_absolute("HOME"))
        folders.push_back(path_join_clean(home, "/.local/share/Rutvale/"));

    const char* rv_home = getenv("RV_HOME");
    if (rv_home && rv_home[0]) {
        folders.push_back(path_join_clean(rv_home, "/"));
    } else {
        std::string program = sys_program_folder();
        if (!program.empty())
            folders.push_back(path_join_clean(program.c_str(), "/"));
    }
}

const char* data_folder(int index)
{
    if (!folders_built)
        folders_build();
    if (index < 0 || size_t(index) >= folders.size())
        return nullptr;
    return folders[size_t(index)].c_str();
}

void data_open_user_folder()
{
    const char* folder = data_folder(0);
    if (!folder)
        return;
    sys_make_parent_folders(folder);
    std::string path(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!sys_spawn("xdg-open", path.c_str()))
        log_printf("Can't open %s: xdg-open is missing\n", path.c_str());
}

void data_folders_test_reset()
{
    folders.clear();
    folders_built = false;
}
