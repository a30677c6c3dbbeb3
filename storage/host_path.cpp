#include "storage/host_path.h"

#include <algorithm>
#include <cstdlib>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace zelk {
namespace {

#if !defined(_WIN32)
bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char SmallLetter(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // Started without HOME (a service, a sanitised environment): the password entry knows it.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// A relative XDG_DATA_HOME is invalid and ignored, as the XDG base-directory rules say.
std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    return HomeDirectory() + "/.local/share";
}
#endif

}  // namespace

std::string HostPath(std::string_view suitePath) {
    std::string path(suitePath);
#if defined(_WIN32)
    return path;
#else
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() < 2 || path[1] != ':' || !IsDriveLetter(path[0]))
        return path;
    std::string rest = path.substr(2);
    // "C:Olx30" is relative to the drive's current folder, which here is always its root.
    if (!rest.empty() && rest.front() != '/')
        rest.insert(rest.begin(), '/');
    return DataHome() + "/oxlinix/drive_" + SmallLetter(path[0]) + rest;
#endif
}

}  // namespace zelk
