// The registry of the system. Readers open keys for reading only; each call opens and closes
// the key it needs, so a change made meanwhile is seen at the next call.
#include "platform/ports/registry.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::port {
namespace {

// Maps the port's root to the predefined key; a value outside the three named roots throws instead
// of opening anything.
HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    }
    throw std::invalid_argument("unknown registry root");
}

// Any failure to open, a missing key or denied access alike, yields an empty key, which callers
// test rather than catch.
win32::UniqueKey OpenForReading(RegistryRoot root, const std::string& keyPath) {
    win32::UniqueKey key;
    if (::RegOpenKeyExW(RootKey(root), win32::Wide(keyPath).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        key.reset();
    return key;
}

// A string value's units up to the first zero: stored strings need not end in one, and may
// hold more than one.
std::wstring UpToZero(const std::vector<BYTE>& data) {
    // Bytes are copied into whole wide characters and an odd trailing byte is dropped, so 7 bytes
    // give 3 units.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    // Cuts at the first zero, so of "ab\0cd" only "ab" remains.
    if (const std::size_t zero = text.find(L'\0'); zero != std::wstring::npos)
        text.resize(zero);
    return text;
}

// Each byte becomes two lowercase hex digits joined by commas, so bytes 0x0A, 0xFF give "0a,ff";
// no bytes give an empty string.
std::string HexText(const std::vector<BYTE>& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0)
            text.push_back(',');
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0F]);
    }
    return text;
}

// Zero-separated strings ended by an empty one, shown one per line.
std::string MultiStringText(const std::vector<BYTE>& data) {
    std::wstring all(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(all.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(all.data()));
    // Drops the zeros that end the last string and the list, then turns each zero between strings
    // into a newline: "a\0b\0\0" becomes "a\nb".
    while (!all.empty() && all.back() == L'\0')
        all.pop_back();
    for (wchar_t& unit : all) {
        if (unit == L'\0')
            unit = L'\n';
    }
    return win32::Narrow(all);
}

RegistryValue ValueOf(DWORD type, const std::vector<BYTE>& data) {
    switch (type) {
    case REG_SZ:
        return {RegistryType::String, win32::Narrow(UpToZero(data))};
    case REG_EXPAND_SZ:
        return {RegistryType::ExpandString, win32::Narrow(UpToZero(data))};
    case REG_DWORD:
        // Assembled byte by byte, lowest first, so bytes 01 02 00 00 give 513; data of any other
        // size is shown as hex with type Other.
        if (data.size() == sizeof(std::uint32_t)) {
            std::uint32_t number = 0;
            for (std::size_t k = 0; k < sizeof number; ++k)
                number |= static_cast<std::uint32_t>(data[k]) << (8 * k);
            return {RegistryType::DWord, std::to_string(number)};
        }
        return {RegistryType::Other, HexText(data)};
    case REG_BINARY:
        return {RegistryType::Binary, HexText(data)};
    case REG_MULTI_SZ:
        return {RegistryType::MultiString, MultiStringText(data)};
    default:
        return {RegistryType::Other, HexText(data)};
    }
}

// Prefixes the root's name for messages; an unknown root leaves the bare path.
std::string KeyName(RegistryRoot root, const std::string& keyPath) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT\\" + keyPath;
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER\\" + keyPath;
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE\\" + keyPath;
    }
    return keyPath;
}

// The message is what, then the full key name, then the system's text with its code.
[[noreturn]] void Fail(const std::string& what, RegistryRoot root, const std::string& keyPath, LSTATUS status) {
    throw std::runtime_error(what + " " + KeyName(root, keyPath) + ": " +
                             win32::SystemErrorText(static_cast<DWORD>(status)));
}

// Opens the key if it exists and creates it otherwise; failure throws with the key's full name
// rather than returning an empty key.
win32::UniqueKey CreateForWriting(RegistryRoot root, const std::string& keyPath) {
    win32::UniqueKey key;
    const LSTATUS status = ::RegCreateKeyExW(RootKey(root), win32::Wide(keyPath).c_str(), 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS)
        Fail("Registrierungsschlüssel kann nicht angelegt werden:", root, keyPath, status);
    return key;
}

}  // namespace

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath) {
    return static_cast<bool>(OpenForReading(root, keyPath));
}

std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                               const std::string& valueName) {
    const win32::UniqueKey key = OpenForReading(root, keyPath);
    if (!key)
        return std::nullopt;
    const std::wstring name = win32::Wide(valueName);
    // 256 bytes is a first guess; a larger value reports the size it needs through
    // ERROR_MORE_DATA.
    std::vector<BYTE> data(256);
    // The value may grow between asking for its size and reading it; ask again then.
    while (true) {
        DWORD type = REG_NONE;
        auto size = static_cast<DWORD>(data.size());
        const LSTATUS status = ::RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            // size now holds the bytes the value needs; the buffer grows to it and the query
            // repeats.
            data.resize(size);
            continue;
        }
        // A missing value, like any other failure, reads as absent rather than throwing.
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        // Shrinks the buffer to the bytes actually written, so ValueOf sees no stale tail.
        data.resize(size);
        return ValueOf(type, data);
    }
}

// An existing key is left as it is; only a failure to open or create it throws.
void CreateRegistryKey(RegistryRoot root, const std::string& keyPath) { CreateForWriting(root, keyPath); }

void WriteRegistryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                         const std::string& data) {
    // The key is created first if needed, so a missing key is not an error when writing.
    const win32::UniqueKey key = CreateForWriting(root, keyPath);
    const std::wstring text = win32::Wide(data);
    // The size includes the terminating zero: "ab" is 3 units, 6 bytes.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = ::RegSetValueExW(key.get(), win32::Wide(valueName).c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    if (status != ERROR_SUCCESS)
        Fail("Registrierungswert \"" + valueName + "\" kann nicht geschrieben werden in", root, keyPath, status);
}

void DeleteRegistryKey(RegistryRoot root, const std::string& keyPath) {
    // The root itself is never deleted: an empty path would name it.
    if (keyPath.empty())
        throw std::invalid_argument("Ein Registrierungsstamm kann nicht gelöscht werden");
    // RegDeleteKeyW removes only a key without subkeys; for one that has subkeys, or a missing
    // one, the status is not success and Fail throws.
    const LSTATUS status = ::RegDeleteKeyW(RootKey(root), win32::Wide(keyPath).c_str());
    if (status != ERROR_SUCCESS)
        Fail("Registrierungsschlüssel kann nicht gelöscht werden:", root, keyPath, status);
}

}  // namespace tamsel::port
