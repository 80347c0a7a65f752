// The file version from the fixed file information of the file's version resource.
#include "platform/ports/version.h"
#include "platform/win32/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <exception>
#include <vector>

namespace tamsel::port {

// Wide throws std::length_error or std::runtime_error on a path it cannot convert, and the catch
// below turns that into no version, the same as a file without a version resource.
std::optional<std::array<std::uint16_t, 4>> ReadFileVersion(const std::string& path) {
    try {
        const std::wstring file = win32::Wide(path);
        DWORD ignored = 0;
        // A size of 0 means the call failed or the file holds no version resource, so there is no
        // version to read.
        const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
        if (size == 0)
            return std::nullopt;
        std::vector<BYTE> block(size);
        if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
            return std::nullopt;
        void* fixed = nullptr;
        UINT length = 0;
        // The root path "\\" selects the VS_FIXEDFILEINFO block. The length check keeps the cast
        // below from reading past what the resource holds.
        if (!::VerQueryValueW(block.data(), L"\\", &fixed, &length) || fixed == nullptr ||
            length < sizeof(VS_FIXEDFILEINFO))
            return std::nullopt;
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        // Each 32-bit half holds two 16-bit parts, high word first: dwFileVersionMS 0x00020005 and
        // dwFileVersionLS 0x00010000 give 2, 5, 1, 0.
        return std::array<std::uint16_t, 4>{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                            HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
    } catch (const std::exception&) {
        return std::nullopt;  // the version is a nicety; never a failure
    }
}

}  // namespace tamsel::port
