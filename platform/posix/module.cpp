// POSIX file systems keep no short names, so a path is its own short form.
#include "platform/ports/module.h"

#include <filesystem>
#include <stdexcept>

#include <dlfcn.h>

namespace tamsel::port {
namespace {
// An address inside this module that no other module can take over.
void Anchor() {}
}  // namespace

std::string ModulePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Anchor), &info) == 0 || info.dli_fname == nullptr)
        throw std::runtime_error("The module's own file cannot be found");
    std::error_code error;
    const auto full = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : full.string();
}

std::string ShortPathName(const std::string& path) { return path; }

}  // namespace tamsel::port
