// The COM object that stands for an open connection, as ADO's Connection object does: the
// connection hands it to the host after opening. It lives by its reference count and may
// outlive its connection; once the connection is closed it leads nowhere.
#pragma once

#include "platform/com/com.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"

namespace tamsel::sqlite {

// In-process access to the connection behind the object, for the host stand-in that runs its
// key counter on the add-in's own connection (and so inside the add-in's transaction) instead
// of waiting for the add-in's lock. {6B0D1E52-3C2A-4F0B-9D43-7A1E25C0F801}
inline constexpr IID IID_ISqliteConnectionAccess = {
    0x6B0D1E52, 0x3C2A, 0x4F0B, {0x9D, 0x43, 0x7A, 0x1E, 0x25, 0xC0, 0xF8, 0x01}};

struct ISqliteConnectionAccess : IUnknown {
    // The open connection, or nullptr once it has been closed.
    virtual db::Connection* STDMETHODCALLTYPE OpenConnection() = 0;

protected:
    ~ISqliteConnectionAccess() = default;
};

// A new object with one reference, owned by the caller, that leads to connection.
com::ComPtr<IDispatch> MakeConnectionObject(db::Connection& connection);
// Tells the object that its connection is closed.
void DetachConnectionObject(IDispatch* object);

// How many connection objects are alive (tests prove that nothing is left behind).
int LiveConnectionObjects();

}  // namespace tamsel::sqlite
