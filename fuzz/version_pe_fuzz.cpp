// The version reader of PE files: the input is the file.
#include "fuzz/version_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string image(reinterpret_cast<const char*>(data), size);
    tamsel::fuzz::CheckVersionBlock(image);
    if (!image.starts_with("MZ"))
        return 0;
    const tamsel::fuzz::MemoryFile file(image);
    const tamsel::posix::ImageFile reader(file.Path());
    tamsel::fuzz::CheckFoundBlock(image, tamsel::posix::FindPeVersionBlock(reader), file.Path());
    return 0;
}
