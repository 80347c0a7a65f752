// The host application's interfaces, as the host defines them: identities and virtual-table
// order. The methods the add-in never calls keep their slots under neutral names.
#pragma once

#include "platform/com/com.h"

// IHostAddin: the add-in's identity.
struct IHostAddin : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetAddinName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAddinDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAddinImageFileName(BSTR* fileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddinCall4(LONG argument) = 0;

protected:
    ~IHostAddin() = default;
};

struct IHostForm;

// IHostFormAddin: the hook into one host form.
struct IHostFormAddin : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetFormName(BSTR* formName) = 0;
    virtual HRESULT STDMETHODCALLTYPE SelectionChanged(BSTR tableName, BSTR keyValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall3() = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall4() = 0;
    virtual HRESULT STDMETHODCALLTYPE AttachToForm(IHostForm* hostForm) = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall6() = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall7() = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall8() = 0;
    virtual HRESULT STDMETHODCALLTYPE FormCall9(LONG argument) = 0;

protected:
    ~IHostFormAddin() = default;
};

// IHostPanel: a panel of a host form that carries add-in controls. Only its identity is used.
struct IHostPanel : IDispatch {
protected:
    ~IHostPanel() = default;
};

// IHostForm: the form object handed to AttachToForm (the add-in never queries for it).
struct IHostForm : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE FindControl(BSTR name, IUnknown** control) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel,
                                                 LONG left, LONG top, LONG width, LONG height) = 0;

protected:
    ~IHostForm() = default;
};

// IHostUser: the user who works in the host.
struct IHostUser : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE UserCall1() = 0;
    virtual HRESULT STDMETHODCALLTYPE UserCall2() = 0;
    virtual HRESULT STDMETHODCALLTYPE UserCall3() = 0;
    virtual HRESULT STDMETHODCALLTYPE UserCall4() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserKey(BSTR* key) = 0;

protected:
    ~IHostUser() = default;
};

// IHostApplicationSettings: the host's settings object (ProgID
// "Recorder2000.AutoApplicationSettings"), source of the connection string and of new keys.
struct IHostApplicationSettings : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetCurrentUser(IHostUser** user) = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall2() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall3() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall4() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall5() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall6() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall7() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall8() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNewKey(BSTR tableName, BSTR* key) = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall10() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall11() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall12() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall13() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall14() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall15() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall16() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall17() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall18() = 0;
    virtual HRESULT STDMETHODCALLTYPE SettingsCall19() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetConnectionString(BSTR* connectionString) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConnectionOpened(IDispatch* connection) = 0;

protected:
    ~IHostApplicationSettings() = default;
};

// {801EBEA7-91CE-11D3-B564-005004B0B698}
inline constexpr IID IID_IHostAddin = {0x801EBEA7, 0x91CE, 0x11D3, {0xB5, 0x64, 0x00, 0x50, 0x04, 0xB0, 0xB6, 0x98}};
// {801EBEC1-91CE-11D3-B564-005004B0B698}
inline constexpr IID IID_IHostFormAddin = {0x801EBEC1, 0x91CE, 0x11D3, {0xB5, 0x64, 0x00, 0x50, 0x04, 0xB0, 0xB6, 0x98}};
// {801EBEB5-91CE-11D3-B564-005004B0B698}
inline constexpr IID IID_IHostPanel = {0x801EBEB5, 0x91CE, 0x11D3, {0xB5, 0x64, 0x00, 0x50, 0x04, 0xB0, 0xB6, 0x98}};
// {801EBEA5-91CE-11D3-B564-005004B0B698}
inline constexpr IID IID_IHostApplicationSettings = {0x801EBEA5, 0x91CE, 0x11D3, {0xB5, 0x64, 0x00, 0x50, 0x04, 0xB0, 0xB6, 0x98}};

inline constexpr const char* kHostSettingsProgId = "Recorder2000.AutoApplicationSettings";
