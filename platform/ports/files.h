// Files and folders. Paths are given in the host's form (C:\Daten\x.html); the platform
// maps them where the host's drives do not exist.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::port {

bool FileExists(const std::string& path);       // a file, not a folder
bool DirectoryExists(const std::string& path);  // a folder
// Creates the folder with every missing parent; false when it could not.
bool CreateDirectoryTree(const std::string& path);
// Writes the bytes to a temporary file beside path and renames it into place, so the file
// is either the old one or the complete new one. Throws std::runtime_error on failure.
void ReplaceFileContents(const std::string& path, std::string_view bytes);
// The folder of the host program's executable, with its trailing separator.
std::string HostProgramFolder();

}  // namespace tamsel::port
