/*
 * Resolves the first word of a console command to an executable on disk, searching the way the
 * Windows interpreter does. FindProgram takes a name containing a separator as a mapped path.
 * Otherwise it walks the search path's folders in order. In each folder it tries the exact name,
 * then a case-blind scan.
 */
#include "platform/posix/console_program.h"

#include "platform/posix/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace tamsel::posix {
namespace fs = std::filesystem;
namespace {

bool IsExecutableFile(const fs::path& path) {
    std::error_code error;
    // The error_code overload turns missing or unreadable paths into false instead of throwing.
    // X_OK asks whether this process may execute the file.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Case is folded byte by byte, so only single-byte letters compare without case. Other UTF-8
    // characters must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The executable in folder whose name equals name but for case; the first in name order, so
// that the choice does not depend on the order the folder lists its entries.
std::string FindIgnoringCase(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> matches;
    std::error_code error;
    // A folder that cannot be listed, or that fails while listing, ends the scan with whatever
    // matches were found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (SameIgnoringCase(it->path().filename().string(), name) && IsExecutableFile(it->path()))
            matches.push_back(it->path());
    }
    if (matches.empty())
        return {};
    // Paths compare by their bytes, so "TOOL" is chosen before "tool".
    return std::min_element(matches.begin(), matches.end())->string();
}

}  // namespace

// "C:\x" and "c:/x" qualify; "C:x" does not, because the third character must be a separator.
bool IsDrivePath(std::string_view text) {
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           (text[2] == '\\' || text[2] == '/');
}

std::string FindProgram(const std::string& name, std::string_view searchPath) {
    if (name.empty())
        return {};
    // "bin/tool" and "C:\Tools\t" are used as given after mapping, with no search.
    if (name.find_first_of("/\\") != std::string::npos) {
        const std::string path = MapPath(name);
        return IsExecutableFile(path) ? path : std::string();
    }
    std::vector<fs::path> folders;
    while (!searchPath.empty()) {
        // "/usr/bin::/bin" yields /usr/bin and /bin; the empty entry is dropped.
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (!folder.empty())
            folders.emplace_back(folder);
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
    }
    for (const fs::path& folder : folders) {
        // A case variant in an earlier folder wins over an exact name in a later one.
        if (IsExecutableFile(folder / name))
            return (folder / name).string();
        if (std::string found = FindIgnoringCase(folder, name); !found.empty())
            return found;
    }
    return {};
}

}  // namespace tamsel::posix
