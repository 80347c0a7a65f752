// Host paths on POSIX, resolved as Windows resolves them and mapped into the home:
//
//   "X:\a\b", "X:a\b"     <home>/drive_x/a/b (a drive-relative path starts at the drive's root)
//   "\a\b"                the current drive's root, C:: <home>/drive_c/a/b
//   "\\server\share\a"    <home>/unc/server/share/a
//   "a\b", "..\a"         relative to the host's current folder, the host program's folder:
//                         <home>/a/b, <home>/a
//
// "." and ".." are resolved, and ".." never climbs above the root (the drive, the share or the
// home), so such a path always stays inside the home. Runs of separators count as one; a
// trailing one is kept. An absolute POSIX path ("/tmp/x") is used as it is, with backslashes
// read as separators; the empty path stays empty.
#pragma once

#include <string>

namespace tamsel::posix {

std::string MapPath(const std::string& hostPath);

}  // namespace tamsel::posix
