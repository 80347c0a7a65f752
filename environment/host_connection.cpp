// Opening the host database: the host settings object gives the connection string and is told
// about the opened connection.
#include "environment/host_connection.h"

#include "platform/com/com_error.h"
#include "platform/ports/dialogs.h"
#include "platform/ports/text.h"

#include <cstdio>
#include <string_view>

namespace tamsel::env {

namespace {

#ifdef _WIN32
std::string SystemMessage(HRESULT hr) {
    wchar_t buffer[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(hr), 0, buffer, 512, nullptr);
    // The system's texts end in a full stop and a line break; the message goes on after them.
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.'))
        --length;
    if (length == 0) {
        char text[32];
        std::snprintf(text, sizeof text, "Error 0x%08lX", static_cast<unsigned long>(hr));
        return text;
    }
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
}
#else
// The system's texts for the statuses that class creation gives, as Windows words them.
std::string SystemMessage(HRESULT hr) {
    struct Known {
        HRESULT status;
        const char* text;
    };
    static constexpr Known known[] = {
        {CO_E_CLASSSTRING, "Invalid class string"},
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {E_NOINTERFACE, "No such interface supported"},
        {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
        {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"},
        {E_INVALIDARG, "The parameter is incorrect"},
        {E_POINTER, "Invalid pointer"},
        {E_NOTIMPL, "Not implemented"},
        {E_FAIL, "Unspecified error"},
        {E_UNEXPECTED, "Catastrophic failure"},
    };
    for (const Known& entry : known) {
        if (entry.status == hr)
            return entry.text;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08lX", static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return text;
}
#endif

// Creates the host settings object from its ProgID, asking for IDispatch as the host's
// automation clients do, then queries its settings interface.
com::ComPtr<IHostApplicationSettings> CreateHostSettings() {
    const std::string progId = kHostSettingsProgId;
    const auto fail = [&progId](HRESULT hr) {
        throw com::ComError(hr, SystemMessage(hr) + ", ProgID: \"" + progId + "\"");
    };
    const std::u16string wide = port::Utf8ToUtf16(progId);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid);
    if (FAILED(hr))
        fail(hr);
    com::ComPtr<IDispatch> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          object.put_void());
    if (FAILED(hr))
        fail(hr);
    com::ComPtr<IHostApplicationSettings> settings;
    hr = object.As(IID_IHostApplicationSettings, settings);
    if (FAILED(hr))
        throw com::ComError(hr, SystemMessage(hr));
    return settings;
}

// The steps of the opening; with guarded set, a database error of the opening itself shows
// "Error while connecting" and gives nullopt.
std::optional<HostConnection> Open(bool guarded) {
    HostConnection host;
    host.settings = CreateHostSettings();

    com::UniqueBstr connectionString;
    com::ThrowIfFailed(host.settings->GetConnectionString(connectionString.put()),
                       "The host gave no connection string");

    if (guarded) {
        try {
            host.connection = db::OpenConnection(connectionString.Utf8());
        } catch (const db::DatabaseError&) {
            port::ShowErrorMessage("Error while connecting");
            return std::nullopt;
        }
    } else {
        host.connection = db::OpenConnection(connectionString.Utf8());
    }

    com::ComPtr<IDispatch> connectionObject;
    IUnknown* object = host.connection->ComObject();
    if (object == nullptr)
        throw com::ComError(E_POINTER, "The connection has no object to hand to the host");
    com::ThrowIfFailed(object->QueryInterface(IID_IDispatch, connectionObject.put_void()),
                       "The connection object has no IDispatch");
    com::ThrowIfFailed(host.settings->ConnectionOpened(connectionObject.get()),
                       "The host did not accept the connection");
    return host;
}

}  // namespace

HostConnection OpenHostConnection() { return std::move(*Open(false)); }

std::optional<HostConnection> OpenHostConnectionGuarded() { return Open(true); }

std::optional<std::vector<std::string>> RunKeyQuery(db::Connection& connection, const std::string& sql,
                                                    const std::string& key) {
    try {
        return connection.QueryKeyColumn(sql, key);
    } catch (const db::DatabaseError&) {
        port::ShowErrorMessage("Error while doing query");
        return std::nullopt;
    }
}

std::string GetNewKey(const HostConnection& host, const std::string& tableName) {
    const com::UniqueBstr table = com::UniqueBstr::FromUtf8(tableName);
    com::UniqueBstr key;
    com::ThrowIfFailed(host.settings->GetNewKey(table.get(), key.put()),
                       "The host gave no new key for " + tableName);
    return key.Utf8();
}

std::string GetCurrentUserKey(const HostConnection& host) {
    com::ComPtr<IHostUser> user;
    com::ThrowIfFailed(host.settings->GetCurrentUser(user.put()), "The host gave no current user");
    if (!user)
        throw com::ComError(E_POINTER, "The host gave no current user");
    com::UniqueBstr key;
    com::ThrowIfFailed(user->GetUserKey(key.put()), "The host gave no user key");
    return key.Utf8();
}

}  // namespace tamsel::env
