// Errors at COM boundaries: exceptions inside, HRESULTs with error information outside.
#pragma once

#include "platform/com/com.h"

#include <new>
#include <stdexcept>
#include <string>

namespace tamsel::com {

// A failing COM call, carrying its status.
class ComError : public std::runtime_error {
public:
    ComError(HRESULT hr, const std::string& message) : std::runtime_error(message), hr_(hr) {}
    HRESULT Status() const { return hr_; }

private:
    HRESULT hr_;
};

// Turns a failing status into a ComError; the message is the callee's error information
// where it left one, else what.
void ThrowIfFailed(HRESULT hr, const std::string& what);

// Posts description and source as the calling thread's COM error information.
void PostErrorInfo(const std::string& description, const std::string& source);

// Runs body and maps what escapes it to a status: std::bad_alloc to E_OUTOFMEMORY, a
// ComError to its own status, anything else to E_UNEXPECTED; the message is posted as
// error information with the given source. Nothing escapes.
template <typename Body>
HRESULT Guard(const char* source, Body&& body) noexcept {
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        PostErrorInfo("Out of memory", source);
        return E_OUTOFMEMORY;
    } catch (const ComError& e) {
        PostErrorInfo(e.what(), source);
        return FAILED(e.Status()) ? e.Status() : E_UNEXPECTED;
    } catch (const std::exception& e) {
        PostErrorInfo(e.what(), source);
        return E_UNEXPECTED;
    } catch (...) {
        PostErrorInfo("Unknown error", source);
        return E_UNEXPECTED;
    }
}

}  // namespace tamsel::com
