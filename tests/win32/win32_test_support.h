// What the Windows tests share: the test program's own folder (its helper programs lie
// beside it), temporary folders, and whole-file reads and writes.
#pragma once

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::test {

// The folder of the running test program, with its trailing backslash.
inline std::string TestProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return win32::Narrow(folder);
}

inline std::string BesideTestProgram(const std::string& name) { return TestProgramFolder() + name; }

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
    const win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFileBytes(const std::string& path) {
    const win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char buffer[65536];
    DWORD count = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    return bytes;
}

// A fresh folder below the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        wchar_t base[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
        path_ = win32::Narrow(std::wstring_view(base, length)) + "tamsel-test-" +
                std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (!::CreateDirectoryW(win32::Wide(path_).c_str(), nullptr))
            throw std::runtime_error("cannot create " + path_);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(win32::Wide(path_)), error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

    // The names in the folder, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(win32::Wide(path_))))
            names.push_back(win32::Narrow(entry.path().filename().wstring()));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

}  // namespace tamsel::test
