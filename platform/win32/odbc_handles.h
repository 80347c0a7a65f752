// Sole owners of ODBC handles, and the driver's diagnostic records as a database error.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <utility>

namespace tamsel::odbc {

// One ODBC handle of the given type, freed on every path; a connection handle that is still
// connected is disconnected first (which rolls back what was not committed).
template <SQLSMALLINT Type>
class UniqueHandle {
public:
    UniqueHandle() = default;
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)), connected_(other.connected_) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
            connected_ = other.connected_;
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLHANDLE* put() {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return handle_ != nullptr; }
    // A connection handle: disconnect before it is freed.
    void MarkConnected() { connected_ = true; }
    void reset() {
        if (handle_ == nullptr)
            return;
        if constexpr (Type == SQL_HANDLE_DBC) {
            if (connected_)
                SQLDisconnect(handle_);
        }
        SQLFreeHandle(Type, handle_);
        handle_ = nullptr;
        connected_ = false;
    }

private:
    SQLHANDLE handle_ = nullptr;
    bool connected_ = false;
};

using Environment = UniqueHandle<SQL_HANDLE_ENV>;
using ConnectionHandle = UniqueHandle<SQL_HANDLE_DBC>;
using Statement = UniqueHandle<SQL_HANDLE_STMT>;

// The driver's diagnostic records of handle as one message (what ComposeErrorText makes of
// them), or what when there are none.
std::string DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what);

// Throws db::DatabaseError with the diagnostics of the handle unless rc succeeded.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what);

}  // namespace tamsel::odbc
