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

// The system's words for a status, without the closing full stop ("Unspecified error");
// "Error 0x8000FFFF" where the system has none.
std::string StatusText(HRESULT hr);

// The description of the thread's error information where object vouches for it: its
// ISupportErrorInfo says so for iid, the interface the failing call went through. "" where it
// does not, or left none. Either way the thread's error information is taken: a description
// no object vouches for may be one an earlier call left behind, and belongs to no failure.
std::string VouchedErrorDescription(IUnknown* object, REFIID iid);

// Turns a failing status of a call on object through interface iid into a ComError: the
// message is the object's error information where it vouches for it, else what followed by
// the status's own text.
void ThrowIfFailed(HRESULT hr, IUnknown* object, REFIID iid, const std::string& what);

// The same for a call no object answers for (a system function, a QueryInterface): the
// thread's error information is not this call's; the message is what and the status's text.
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
