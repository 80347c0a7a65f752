/*
 * Treats backslash and slash alike as separators, so drive paths, shares and POSIX paths share one
 * set of text-only helpers.
 */
#include "setupcheck/host_paths.h"

namespace tamsel::setupcheck {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool EndsWithSeparator(const std::string& path) { return !path.empty() && IsSeparator(path.back()); }

std::string WithSeparator(const std::string& path) {
    return path.empty() || EndsWithSeparator(path) ? path : path + "\\";
}

std::string ParentFolder(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return "";
    std::size_t last = end;
    while (last > 0 && !IsSeparator(path[last - 1]))
        --last;
    if (last == 0)
        return "";
    // A share (\\server\share\) is a root: "\\server\" is no folder.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (last <= 3 || path.substr(2, last - 3).find_first_of("\\/") == std::string::npos))
        return "";
    return path.substr(0, last);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? path : path.substr(last + 1);
}

}  // namespace tamsel::setupcheck
