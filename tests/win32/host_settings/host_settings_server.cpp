// The host's settings object for the Windows tests: an in-process COM server registered in the
// Wine prefix under the host's ProgID "Recorder2000.AutoApplicationSettings". What it answers
// and what it saw live in the registry key HKCU\Software\Tamsel Test Host:
//   ConnectionString (REG_SZ)   what GetConnectionString gives
//   UserKey (REG_SZ)            what GetUserKey of the current user gives
//   ConnectionStringCalls, ConnectionOpenedCalls, NewKeyCalls (REG_DWORD)   counted calls
//   ConnectionObject (REG_SZ)   "ADO" or "IDispatch": what ConnectionOpened was handed last
// New keys come from the host's own counter (LAST_KEY): on the connection the add-in announced
// while that is open (so inside the add-in's transaction, as SQLite has one writer at a time),
// else on a short connection of the host's own.
#include "environment/recorder2000_tlb.h"
#include "host/hostdb/host_keys.h"
#include "host/hostdb/host_settings.h"
#include "platform/com/com_error.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"
#include "platform/ports/text.h"
#include "platform/win32/odbc_connection.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace {

using namespace tamsel;

constexpr const wchar_t* kStateKey = L"Software\\Tamsel Test Host";
constexpr const wchar_t* kProgId = L"Recorder2000.AutoApplicationSettings";

// Counts the HostUser and HostSettings objects alive in this process; DllCanUnloadNow answers S_OK
// only at zero. The static factory is not counted.
std::atomic<long> liveObjects{0};
// Set in DllMain on process attach; DllRegisterServer needs it to write this DLL's own path as the
// server.
HMODULE self = nullptr;

// Reads a REG_SZ value of the state key. It gives an empty string when the key or value is
// missing, has another type, or needs more than the 8192-byte buffer, so callers cannot tell a
// missing value from an empty one.
std::wstring ReadText(const wchar_t* name) {
    wchar_t buffer[4096];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kStateKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::wstring();
    return buffer;
}

// Bumps a REG_DWORD counter. When the value does not exist yet the read fails and leaves value at
// 0, so the first call writes 1. The read and the write are two separate registry calls.
void Count(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, kStateKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    ++value;
    RegSetKeyValueW(HKEY_CURRENT_USER, kStateKey, name, REG_DWORD, &value, sizeof value);
}

// The size passed includes the terminating NUL: "ADO" is 4 wide characters, so 8 bytes.
void WriteText(const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kStateKey, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The cast relies on wchar_t being 16 bits on Windows, so the UTF-16 text is reused as char16_t
// without copying.
std::string Utf8(const std::wstring& text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// SysAllocStringLen copies exactly text.size() characters, so an empty text still yields a
// non-null, zero-length BSTR rather than a null one.
HRESULT PutText(const std::wstring& text, BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Shared base of the two dispatch objects: reference counting through refs_ and bookkeeping in
// liveObjects. Every interface pointer handed out is the same Interface* this.
template <typename Interface>
class DispatchBase : public com::NoLateBinding<Interface> {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

protected:
    // The friend declaration gives com::RefCount access to the protected members, the destructor
    // among them.
    friend class com::RefCount;
    DispatchBase() { ++liveObjects; }
    virtual ~DispatchBase() { --liveObjects; }
    // IUnknown, IDispatch and the object's own IID all answer with the same pointer. Every other
    // IID is left to com::AnswerQueryInterface to refuse.
    HRESULT Answer(REFIID riid, REFIID own, void** object) {
        Interface* me = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, me}, {IID_IDispatch, me}, {own, me}});
    }

private:
    com::RefCount refs_;
};

class HostUser final : public DispatchBase<IHostUser> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return Answer(riid, hostdb::IID_IHostUser, object);
    }
    HRESULT STDMETHODCALLTYPE UserCall1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UserCall4() override { return E_NOTIMPL; }
    // The registry is read on every call, so a test can change UserKey between calls without
    // making a new object.
    HRESULT STDMETHODCALLTYPE GetUserKey(BSTR* key) override { return PutText(ReadText(L"UserKey"), key); }
};

class HostSettings final : public DispatchBase<IHostApplicationSettings> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return Answer(riid, IID_IHostApplicationSettings, object);
    }
    // Each call makes a fresh HostUser, which stays counted in liveObjects until its last
    // reference is released.
    HRESULT STDMETHODCALLTYPE GetCurrentUser(IHostUser** user) override {
        if (user == nullptr)
            return E_POINTER;
        *user = new HostUser();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SettingsCall2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall8() override { return E_NOTIMPL; }
    // *key is cleared first and assigned only as the lambda's last step. If any earlier step
    // throws, the caller keeps a null BSTR, and the HRESULT comes from com::Guard.
    HRESULT STDMETHODCALLTYPE GetNewKey(BSTR tableName, BSTR* key) override {
        if (key == nullptr)
            return E_POINTER;
        *key = nullptr;
        return com::Guard("HostApplicationSettings", [&] {
            // Counted before any database work, so failed calls are counted too.
            Count(L"NewKeyCalls");
            const std::string table = com::Utf8FromBstr(tableName);
            // On a connection of the host's own, as the host makes its keys: while the add-in
            // holds the database's write lock this waits for it and then fails.
            const auto connection = db::OpenConnection(Utf8(ReadText(L"ConnectionString")));
            // If MakeNewKey throws, Commit is never reached and the uncommitted transaction object
            // rolls back as it goes, leaving the counter unchanged.
            db::Transaction transaction(*connection);
            const std::string made = hostdb::MakeNewKey(*connection, table);
            transaction.Commit();
            *key = com::UniqueBstr::FromUtf8(made).release();
        });
    }
    HRESULT STDMETHODCALLTYPE SettingsCall10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall16() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall17() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall19() override { return E_NOTIMPL; }
    // The counter is bumped before the text is read, so a call that fails to allocate the BSTR is
    // still counted.
    HRESULT STDMETHODCALLTYPE GetConnectionString(BSTR* connectionString) override {
        Count(L"ConnectionStringCalls");
        return PutText(ReadText(L"ConnectionString"), connectionString);
    }
    // Records which kind of object was handed in and keeps it in announced_, replacing any
    // connection announced before.
    HRESULT STDMETHODCALLTYPE ConnectionOpened(IDispatch* connection) override {
        if (connection == nullptr)
            return E_POINTER;
        Count(L"ConnectionOpenedCalls");
        // ADO's Connection answers its own interface; the ODBC layer's object only IDispatch.
        const IID adoConnection = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
        com::ComPtr<IUnknown> ado;
        // Only the success of the query matters; the interface obtained is released when ado goes
        // out of scope.
        WriteText(L"ConnectionObject", SUCCEEDED(connection->QueryInterface(adoConnection, ado.put_void())) ? L"ADO" : L"IDispatch");
        announced_ = com::ComPtr<IDispatch>::Share(connection);
        return S_OK;
    }

private:
    com::ComPtr<IDispatch> announced_;
};

// A single static factory. Its AddRef and Release return fixed numbers and never delete it, and
// LockServer is ignored, so whether the DLL can unload depends only on liveObjects.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IClassFactory* me = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, me}, {IID_IClassFactory, me}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // a static object
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        // Attach makes settings own the new object's first reference, and QueryInterface adds the
        // caller's. When settings goes, its reference is released, so if riid is refused the
        // object is destroyed at once and *object stays null.
        const auto settings = com::ComPtr<IHostApplicationSettings>::Attach(new HostSettings());
        return settings->QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory factory;

std::wstring ClsidText() {
    wchar_t text[64];
    // The braced GUID text is 38 characters plus NUL, well within the 64-character buffer.
    StringFromGUID2(hostdb::CLSID_HostApplicationSettings, text, 64);
    return text;
}

// A null value name writes the key's default value. RegSetKeyValueW creates any missing subkeys on
// the way.
LONG SetDefault(const std::wstring& key, const std::wstring& value) {
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        self = instance;
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // Only the settings CLSID is served; HostUser objects come only from GetCurrentUser.
    if (!IsEqualCLSID(clsid, hostdb::CLSID_HostApplicationSettings))
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return liveObjects == 0 ? S_OK : S_FALSE; }

// Writes the registration in order: the CLSID key, the InprocServer32 path, the threading model,
// and the ProgID in both directions. It stops at the first failing write and returns that error as
// an HRESULT; entries written before the failure stay.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(self, path, MAX_PATH) == 0)
        return HRESULT_FROM_WIN32(GetLastError());
    const std::wstring clsidKey = L"CLSID\\" + ClsidText();
    LONG rc = SetDefault(clsidKey, L"Host application settings (test)");
    if (rc == ERROR_SUCCESS)
        rc = SetDefault(clsidKey + L"\\InprocServer32", path);
    if (rc == ERROR_SUCCESS)
        rc = RegSetKeyValueW(HKEY_CLASSES_ROOT, (clsidKey + L"\\InprocServer32").c_str(), L"ThreadingModel", REG_SZ,
                             L"Apartment", sizeof L"Apartment");
    if (rc == ERROR_SUCCESS)
        rc = SetDefault(clsidKey + L"\\ProgID", kProgId);
    if (rc == ERROR_SUCCESS)
        rc = SetDefault(std::wstring(kProgId) + L"\\CLSID", ClsidText());
    return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
}

// Errors from the deletions are ignored and S_OK is always returned, so unregistering an already
// removed server also succeeds.
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + ClsidText()).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    return S_OK;
}
