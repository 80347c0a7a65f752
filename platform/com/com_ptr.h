// Owners for COM references and BSTRs: one owner, released on every path.
#pragma once

#include "platform/com/com.h"

#include <string>
#include <string_view>
#include <utility>

namespace tamsel::com {

// The sole owner of one reference to a COM interface.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Adopts a reference the caller already holds.
    static ComPtr Attach(T* raw) {
        ComPtr p;
        p.ptr_ = raw;
        return p;
    }
    // Takes a new reference of its own.
    static ComPtr Share(T* raw) {
        if (raw != nullptr)
            raw->AddRef();
        return Attach(raw);
    }
    ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
        if (ptr_ != nullptr)
            ptr_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (T* old = std::exchange(ptr_, nullptr))
            old->Release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Hands the reference to the caller.
    T* release() { return std::exchange(ptr_, nullptr); }
    // For out parameters: releases the old reference and gives the slot.
    T** put() {
        reset();
        return &ptr_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

    // QueryInterface into another owner; returns the call's status.
    template <typename U>
    HRESULT As(REFIID iid, ComPtr<U>& out) const {
        if (ptr_ == nullptr)
            return E_POINTER;
        return ptr_->QueryInterface(iid, out.put_void());
    }

private:
    T* ptr_ = nullptr;
};

// The sole owner of a BSTR. A null BSTR reads as the empty text.
class UniqueBstr {
public:
    UniqueBstr() = default;
    explicit UniqueBstr(BSTR adopt) : bstr_(adopt) {}
    UniqueBstr(UniqueBstr&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
    UniqueBstr& operator=(UniqueBstr&& other) noexcept {
        std::swap(bstr_, other.bstr_);
        return *this;
    }
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    ~UniqueBstr() { reset(); }

    // A new BSTR holding text (UTF-8); throws std::bad_alloc when memory is short.
    static UniqueBstr FromUtf8(std::string_view text);

    void reset() {
        if (BSTR old = std::exchange(bstr_, nullptr))
            SysFreeString(old);
    }
    BSTR get() const { return bstr_; }
    BSTR* put() {
        reset();
        return &bstr_;
    }
    BSTR release() { return std::exchange(bstr_, nullptr); }
    std::string Utf8() const;

private:
    BSTR bstr_ = nullptr;
};

// The text of a BSTR the caller does not own (null reads as "").
std::string Utf8FromBstr(BSTR text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(REFGUID guid);

}  // namespace tamsel::com
