// TQuirlet_V2: the toolbar control. One object carries the host's add-in interfaces, its own
// automation interface with its events, the toolbar form with its handlers, and the
// selection the commands act on.
#pragma once

#include "control/commands.h"
#include "control/form_events.h"
#include "control/connection_points.h"
#include "control/form_properties.h"
#include "control/plovana_v2_tlb.h"
#include "control/toolbar_form.h"
#include "control/toolbar_painter.h"
#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"

#ifdef _WIN32
#include "control/activex/ole_control.h"
#else
#include "control/standin/standin_window.h"
#endif

#include <array>
#include <atomic>
#include <functional>
#include <string>

namespace tamsel::control {

// The source named in the error information of every failing method.
inline constexpr const char* kErrorSource = "Plovana_v2.Quirlet_V2";

class TQuirlet_V2 final : public IQuirlet_V2,
                          public IHostAddin,
                          public IHostFormAddin,
                          public IConnectionPointContainer,
                          public IProvideClassInfo,
                          public ISupportErrorInfo {
public:
    // Creates the control with one reference held by the caller; Initialize has run.
    static TQuirlet_V2* Create(Commands& commands);

    // IUnknown (one object, whichever interface the call comes through)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch of IQuirlet_V2 and of the host interfaces: IQuirlet_V2's type information
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* dispids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IQuirlet_V2: the form's properties
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_AutoScroll(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_AutoScroll(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_AutoSize(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_AutoSize(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_AxBorderStyle(TxActiveFormBorderStyle* Value) override;
    HRESULT STDMETHODCALLTYPE put_AxBorderStyle(TxActiveFormBorderStyle Value) override;
    HRESULT STDMETHODCALLTYPE get_Caption(BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE put_Caption(BSTR Value) override;
    HRESULT STDMETHODCALLTYPE get_Color(OLE_COLOR* Value) override;
    HRESULT STDMETHODCALLTYPE put_Color(OLE_COLOR Value) override;
    HRESULT STDMETHODCALLTYPE get_Font(IFontDisp** Value) override;
    HRESULT STDMETHODCALLTYPE put_Font(IFontDisp* Value) override;
    HRESULT STDMETHODCALLTYPE putref_Font(IFontDisp* Value) override;
    HRESULT STDMETHODCALLTYPE get_KeyPreview(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_KeyPreview(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_PixelsPerInch(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE put_PixelsPerInch(LONG Value) override;
    HRESULT STDMETHODCALLTYPE get_PrintScale(TxPrintScale* Value) override;
    HRESULT STDMETHODCALLTYPE put_PrintScale(TxPrintScale Value) override;
    HRESULT STDMETHODCALLTYPE get_Scaled(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Scaled(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_Active(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_DropTarget(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_DropTarget(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE put_HelpFile(BSTR Value) override;
    HRESULT STDMETHODCALLTYPE get_PopupMode(TxPopupMode* Value) override;
    HRESULT STDMETHODCALLTYPE put_PopupMode(TxPopupMode Value) override;
    HRESULT STDMETHODCALLTYPE get_ScreenSnap(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_ScreenSnap(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_SnapBuffer(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE put_SnapBuffer(LONG Value) override;
    HRESULT STDMETHODCALLTYPE get_DockSite(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_DockSite(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_DoubleBuffered(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_DoubleBuffered(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_AlignDisabled(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_MouseInClient(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_VisibleDockClientCount(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_ParentDoubleBuffered(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_ParentDoubleBuffered(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_UseDockManager(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_UseDockManager(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_ExplicitLeft(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_ExplicitTop(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_ExplicitWidth(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_ExplicitHeight(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE get_AlignWithMargins(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_AlignWithMargins(VARIANT_BOOL Value) override;
    HRESULT STDMETHODCALLTYPE get_ParentCustomHint(VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE put_ParentCustomHint(VARIANT_BOOL Value) override;

    // IConnectionPointContainer: IQuirlet_V2Events (one sink) and IPropertyNotifySink (any number)
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    // IProvideClassInfo
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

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

    // What the control's window does for a person: a click on a component (none while the
    // form is disabled), and the form's picture as it looks now (its paint event).
    void ClickComponent(std::string_view name);
    void PaintForm(Pixel* pixels, int width, int height);
    // How the form looks beyond its components: enabled or not, and its face.
    FormLook Look() const;

    // The form's events as the window system raises them; a key press hands the key to the
    // form's handler, which may change it.
    void RaiseFormEvent(FormEvent event);
    void RaiseKeyPress(SHORT& key);
    // The container lets events through again: a sink connected meanwhile gets OnCreate now.
    void EventsThawed();

    ToolbarForm& Form() { return form_; }
    const FormProperties& Properties() const { return properties_; }
    FormProperties& Properties() { return properties_; }
    IUnknown* Identity() { return static_cast<IQuirlet_V2*>(this); }
    const std::string& TableName() const { return FTableName; }
    const std::string& KeyValue() const { return FKeyValue; }
    const std::string& PreferredGridSystem() const { return gsPreferredGridSystem; }

    // Live control objects of the module, for DllCanUnloadNow.
    static long LiveObjects();

private:
    explicit TQuirlet_V2(Commands& commands);
    ~TQuirlet_V2();
    void CloseVariantBar();
    // A command holds the user's window until it ends: the wait cursor shows meanwhile.
    template <typename Command>
    void RunCommand(Command&& command);
    // The form changed outside its window (a selection, a property): its window shows it.
    void ShowFormChanges();
    // Visible was put: the window appears or goes.
    void ShowVisibility();
    // Whether the form shows: in place, what its window shows (a container may hide it);
    // else the form's Visible.
    bool Showing() const;

    // The outgoing events: the sink's method called through IDispatch, its result ignored.
    void ConnectFormEvents();
    void EventSinkChanged(IUnknown* sink);
    void FireEvent(DISPID dispid);
    void KeyPressEvent(SHORT& key);
    // True while the container has frozen the events.
    bool EventsHeld() const;

    std::atomic<ULONG> refs_{1};
    Commands& commands_;
    ToolbarForm form_;
    FormProperties properties_;
    std::array<std::function<void()>, 9> formEventHandlers_;
    std::function<void(SHORT&)> formKeyPressHandler_;
    bool created_ = false;
    bool destroyed_ = false;
    // The IQuirlet_V2Events sink. A dispatch interface is called through IDispatch alone, and
    // a sink's pointer for it is its IDispatch, whatever class the sink is written in.
    com::ComPtr<IDispatch> FEvents;
    ConnectionPoint eventsPoint_;
    ConnectionPoint propertyNotifyPoint_;
    std::string FTableName;
    std::string FKeyValue;
    std::string gsPreferredGridSystem;
#ifdef _WIN32
    // The standard control interfaces and the toolbar's window; last, so that it goes first.
    activex::OleControl ole_{*this};
#else
    // The window of the machine stand-in, open while the control lives; last, so that it
    // closes first.
    StandinWindow window_{*this};
#endif
};

// The text of a toolbar state, one line per component.
std::string DescribeToolbarState(const ToolbarForm& form);

}  // namespace tamsel::control
