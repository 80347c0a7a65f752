// TQuirlet_V2: the toolbar control. One object carries the host's add-in interfaces, the
// toolbar form with its handlers, and the selection the commands act on.
#pragma once

#include "control/commands.h"
#include "control/form_window.h"
#include "control/recorder2000_tlb.h"
#include "control/toolbar_form.h"

#include <atomic>
#include <string>

namespace tamsel::control {

// The source named in the error information of every failing method.
inline constexpr const char* kErrorSource = "Plovana_v2.Quirlet_V2";

class TQuirlet_V2 final : public IHostAddin, public IHostFormAddin, public IFormWindow {
public:
    // Creates the control with one reference held by the caller; Initialize has run.
    static TQuirlet_V2* Create(Commands& commands);

    // IUnknown (one object, whichever interface the call comes through)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch of the host interfaces
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* dispids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IHostAddin
    HRESULT STDMETHODCALLTYPE GetAddinName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetAddinDescription(BSTR* description) override;
    HRESULT STDMETHODCALLTYPE GetAddinImageFileName(BSTR* fileName) override;
    HRESULT STDMETHODCALLTYPE AddinCall4(LONG argument) override;

    // IHostFormAddin
    HRESULT STDMETHODCALLTYPE GetFormName(BSTR* formName) override;
    HRESULT STDMETHODCALLTYPE SelectionChanged(BSTR tableName, BSTR keyValue) override;
    HRESULT STDMETHODCALLTYPE FormCall3() override;
    HRESULT STDMETHODCALLTYPE FormCall4() override;
    HRESULT STDMETHODCALLTYPE AttachToForm(IHostForm* hostForm) override;
    HRESULT STDMETHODCALLTYPE FormCall6() override;
    HRESULT STDMETHODCALLTYPE FormCall7() override;
    HRESULT STDMETHODCALLTYPE FormCall8() override;
    HRESULT STDMETHODCALLTYPE FormCall9(LONG argument) override;

    // IFormWindow
    HRESULT STDMETHODCALLTYPE Click(BSTR componentName) override;
    HRESULT STDMETHODCALLTYPE DescribeState(BSTR* lines) override;
    HRESULT STDMETHODCALLTYPE Paint(DWORD* pixels, LONG width, LONG height) override;

    // The toolbar's start-up and handlers.
    void Initialize();
    void Image1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();

    ToolbarForm& Form() { return form_; }
    const std::string& TableName() const { return FTableName; }
    const std::string& KeyValue() const { return FKeyValue; }
    const std::string& PreferredGridSystem() const { return gsPreferredGridSystem; }

    // Live control objects of the module, for DllCanUnloadNow.
    static long LiveObjects();

private:
    explicit TQuirlet_V2(Commands& commands);
    ~TQuirlet_V2();
    void CloseVariantBar();
    IUnknown* Identity() { return static_cast<IHostAddin*>(this); }

    std::atomic<ULONG> refs_{1};
    Commands& commands_;
    ToolbarForm form_;
    std::string FTableName;
    std::string FKeyValue;
    std::string gsPreferredGridSystem;
};

// The text of a toolbar state, one line per component.
std::string DescribeToolbarState(const ToolbarForm& form);

}  // namespace tamsel::control
