// The registry on POSIX: the file registry.reg in the home folder. Every call reads the file
// afresh, and every change writes it anew through a temporary file that is renamed into
// place, so a reader never sees half a file. Writers hold the registry's lock from reading the
// file to renaming the new one, so that no write of another process is lost.
#include "platform/ports/files.h"
#include "platform/ports/registry.h"
#include "platform/posix/registry_file.h"
#include "platform/posix/system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace tamsel::port {
namespace {

std::string RegistryFilePath() { return posix::Home() + "/registry.reg"; }

std::string RootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    throw std::invalid_argument("unknown registry root");
}

std::string FullKey(RegistryRoot root, const std::string& keyPath) {
    return keyPath.empty() ? RootName(root) : RootName(root) + "\\" + keyPath;
}

// A missing file is an empty registry; a file that exists but cannot be read is an error
// for a writer (it would otherwise be replaced by an empty one) and empty for a reader.
std::optional<posix::RegistryFile> Load() {
    const std::string path = RegistryFilePath();
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found)
        return posix::RegistryFile::Parse("");
    if (type != std::filesystem::file_type::regular)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return posix::RegistryFile::Parse(bytes.str());
}

posix::RegistryFile LoadForWriting() {
    auto file = Load();
    if (!file)
        throw std::runtime_error("Die Registrierungsdatei " + RegistryFilePath() + " kann nicht gelesen werden");
    return std::move(*file);
}

void Save(const posix::RegistryFile& file) {
    const std::string bytes = file.Render();
    // A file back to what a first write made of no file goes again: a registration and an
    // unregistration on a home without a registry leave none.
    if (bytes == posix::RegistryFile::kNewFile) {
        if (::unlink(RegistryFilePath().c_str()) != 0 && errno != ENOENT)
            throw std::runtime_error("Die Registrierungsdatei " + RegistryFilePath() +
                                     " kann nicht gelöscht werden: " + std::strerror(errno));
        return;
    }
    ReplaceFileContents(RegistryFilePath(), bytes);
}

}  // namespace

RegistryChange::RegistryChange() {
    posix::LockRegistry();
    try {
        const std::string path = RegistryFilePath();
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) {
            if (!S_ISREG(status.st_mode))
                throw std::runtime_error("Die Registrierungsdatei " + path + " ist keine Datei");
            if ((status.st_mode & S_IWUSR) == 0)
                throw std::runtime_error("Die Registrierungsdatei " + path + " ist schreibgeschützt");
        } else if (errno != ENOENT) {
            throw std::runtime_error("Die Registrierungsdatei " + path + " ist nicht zugänglich: " +
                                     std::strerror(errno));
        }
    } catch (...) {
        posix::UnlockRegistry();
        throw;
    }
}

RegistryChange::~RegistryChange() { posix::UnlockRegistry(); }

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath) {
    const auto file = Load();
    return file && file->KeyExists(FullKey(root, keyPath));
}

std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                               const std::string& valueName) {
    const auto file = Load();
    if (!file)
        return std::nullopt;
    return file->Value(FullKey(root, keyPath), valueName);
}

void CreateRegistryKey(RegistryRoot root, const std::string& keyPath) {
    const RegistryChange change;
    auto file = LoadForWriting();
    const std::string before = file.Render();
    file.CreateKey(FullKey(root, keyPath));
    if (file.Render() != before)
        Save(file);
}

void WriteRegistryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                         const std::string& data) {
    const RegistryChange change;
    auto file = LoadForWriting();
    file.SetString(FullKey(root, keyPath), valueName, data);
    Save(file);
}

void DeleteRegistryKey(RegistryRoot root, const std::string& keyPath) {
    const RegistryChange change;
    auto file = LoadForWriting();
    file.DeleteKey(FullKey(root, keyPath));
    Save(file);
}

}  // namespace tamsel::port
