// Host paths on POSIX, resolved as Windows resolves them and mapped into the home:
//
//   "X:\a\b", "X:a\b"     <home>/drive_x/a/b (a drive-relative path starts at the drive's root)
//   "\a\b"                the current drive's root, C:: <home>/drive_c/a/b
//   "\\server\share\a"    <home>/unc/server/share/a
//
// "." and ".." are resolved, and ".." never climbs above the root (the drive or the share), so
// such a path always stays inside the home. Runs of separators count as one; a trailing one is
// kept. Any other path is a POSIX path, absolute or relative, and keeps its place with
// backslashes read as separators.
#pragma once

#include <string>

namespace tamsel::posix {

std::string MapPath(const std::string& hostPath);

}  // namespace tamsel::posix
