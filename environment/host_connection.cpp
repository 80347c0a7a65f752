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

std::string SystemMessage(HRESULT hr) { return com::StatusText(hr); }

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
    com::ThrowIfFailed(host.settings->GetConnectionString(connectionString.put()), host.settings.get(),
                       IID_IHostApplicationSettings, "The host gave no connection string");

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
    com::ThrowIfFailed(host.settings->ConnectionOpened(connectionObject.get()), host.settings.get(),
                       IID_IHostApplicationSettings, "The host did not accept the connection");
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
    com::ThrowIfFailed(host.settings->GetNewKey(table.get(), key.put()), host.settings.get(),
                       IID_IHostApplicationSettings, "The host gave no new key for " + tableName);
    return key.Utf8();
}

std::string GetCurrentUserKey(const HostConnection& host) {
    com::ComPtr<IHostUser> user;
    com::ThrowIfFailed(host.settings->GetCurrentUser(user.put()), host.settings.get(), IID_IHostApplicationSettings,
                       "The host gave no current user");
    if (!user)
        throw com::ComError(E_POINTER, "The host gave no current user");
    com::UniqueBstr key;
    // IHostUser's identity is the host's own and not known here: no object can vouch for
    // error information of this call.
    com::ThrowIfFailed(user->GetUserKey(key.put()), "The host gave no user key");
    return key.Utf8();
}

}  // namespace tamsel::env
