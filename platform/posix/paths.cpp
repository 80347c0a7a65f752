#include "platform/posix/paths.h"
#include "platform/posix/system.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace tamsel::posix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The names of path, split at separators, with "." dropped and ".." taking the name before it
// away; at the root it has nothing to take.
std::vector<std::string_view> ResolvedNames(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    return names;
}

// root, then the resolved names of rest, each after a "/"; a trailing separator stays.
std::string BelowRoot(std::string root, std::string_view rest) {
    for (const std::string_view name : ResolvedNames(rest)) {
        root += '/';
        root += name;
    }
    if (!rest.empty() && IsSeparator(rest.back()) && root.back() != '/')
        root += '/';
    return root;
}

}  // namespace

std::string MapPath(const std::string& hostPath) {
    const std::string_view path = hostPath;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        std::string drive = Home() + "/drive_";
        drive += static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        return BelowRoot(std::move(drive), path.substr(2));
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && path.find('\\') != std::string_view::npos) {
        // A UNC path: its server and share are its root.
        std::string root = Home() + "/unc";
        std::string_view rest = path.substr(2);
        for (int part = 0; part < 2; ++part) {
            while (!rest.empty() && IsSeparator(rest.front()))
                rest.remove_prefix(1);
            std::size_t end = 0;
            while (end < rest.size() && !IsSeparator(rest[end]))
                ++end;
            const std::string_view name = rest.substr(0, end);
            if (!name.empty() && name != "." && name != "..") {
                root += '/';
                root += name;
            }
            rest.remove_prefix(end);
        }
        return BelowRoot(std::move(root), rest);
    }
    if (!path.empty() && path[0] == '\\')
        return BelowRoot(Home() + "/drive_c", path);
    if (!path.empty() && path[0] != '/') {
        // Relative to the host's current folder, which is the host program's folder: the home.
        // ".." stops there, as at a drive's root.
        return BelowRoot(Home(), path);
    }
    std::string posixPath = hostPath;
    for (char& c : posixPath) {
        if (c == '\\')
            c = '/';
    }
    return posixPath;
}

}  // namespace tamsel::posix
