// The boundary of the standard control interfaces: what escapes a method becomes its status.
#pragma once

#include "platform/com/com_error.h"

#include <new>

namespace tamsel::control::activex {

// Runs body, which returns the method's status; an exception becomes a failing status.
template <typename Body>
HRESULT Boundary(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const com::ComError& e) {
        return FAILED(e.Status()) ? e.Status() : E_UNEXPECTED;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace tamsel::control::activex
