// Sole owners of Win32 handles: one template, one traits class per handle kind. Copy is
// deleted, move hands the handle over; reset/release/get/put are the whole vocabulary.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

namespace tamsel::win32 {

template <typename Traits>
class UniqueOwner {
public:
    using Type = typename Traits::Type;

    UniqueOwner() = default;
    explicit UniqueOwner(Type handle) : handle_(handle) {}
    UniqueOwner(UniqueOwner&& other) noexcept : handle_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;
    ~UniqueOwner() { reset(); }

    void reset(Type handle = Traits::Invalid()) {
        if (Traits::IsValid(handle_))
            Traits::Close(handle_);
        handle_ = handle;
    }
    Type release() { return std::exchange(handle_, Traits::Invalid()); }
    Type get() const { return handle_; }
    // For an API that writes a new handle: the old one is closed first.
    Type* put() {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return Traits::IsValid(handle_); }

private:
    Type handle_ = Traits::Invalid();
};

// Kernel objects: processes, threads, pipes, files. Both null and INVALID_HANDLE_VALUE mean
// "none", as the creating functions differ in which one they return on failure.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { ::CloseHandle(handle); }
};

struct RegistryKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type key) { return key != nullptr; }
    static void Close(Type key) { ::RegCloseKey(key); }
};

struct ModuleTraits {
    using Type = HMODULE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type module) { return module != nullptr; }
    static void Close(Type module) { ::FreeLibrary(module); }
};

using UniqueHandle = UniqueOwner<KernelHandleTraits>;
using UniqueKey = UniqueOwner<RegistryKeyTraits>;
using UniqueModule = UniqueOwner<ModuleTraits>;

}  // namespace tamsel::win32
