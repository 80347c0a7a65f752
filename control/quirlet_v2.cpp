/*
 * Implements the Quirlet_V2 COM object. It provides reference counting with a process-wide live
 * count, IDispatch calls handed to the shared dispatch helpers, and host add-in calls that answer
 * with fixed strings. AttachToForm places the control on the host form's pnlButtons panel.
 * SelectionChanged records the selected table and key and enables toolbar buttons to match. The
 * buttons' click handlers then read that table and key to choose which command to run under a wait
 * cursor. Objects are made through Create, which runs Initialize after construction and releases
 * the object if Initialize throws.
 */
#include "control/quirlet_v2.h"

#include "control/automation_dispatch.h"
#include "control/plovana_v2_ids.h"
#include "control/property_rules.h"
#include "control/toolbar_painter.h"
#include "control/type_information.h"
#include "environment/settings.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/cursor.h"
#include "platform/ports/dialogs.h"

#include <new>

namespace tamsel::control {
namespace {

// Incremented in the constructor and decremented in the destructor, so LiveObjects reports objects
// constructed and not yet destroyed.
std::atomic<long> gLiveObjects{0};

// Stores a new BSTR of text in out; out holds null first, so a failure leaves null.
void StoreBstr(BSTR* out, std::string_view text) {
    // Callers run this inside com::Guard, so the throw leaves their function as a failure rather
    // than escaping through COM.
    if (out == nullptr)
        throw com::ComError(E_POINTER, "Null pointer for the result");
    *out = com::UniqueBstr::FromUtf8(text).release();
}

// Called before Guard so that every failure path, including a throw from StoreBstr, leaves the
// caller's pointer null.
void ClearOut(BSTR* out) {
    if (out != nullptr)
        *out = nullptr;
}

}  // namespace

TQuirlet_V2* TQuirlet_V2::Create(Commands& commands) {
    auto* control = new TQuirlet_V2(commands);
    // On an Initialize exception the object goes through Release rather than a direct delete, so
    // the destructor's Destroy event still runs before the exception is rethrown.
    try {
        control->Initialize();
    } catch (...) {
        control->Release();
        throw;
    }
    return control;
}

// The events point reports each sink change to EventSinkChanged; the property-notify point is
// given no callback.
TQuirlet_V2::TQuirlet_V2(Commands& commands)
    : commands_(commands),
      eventsPoint_(*this, DIID_IQuirlet_V2Events, 1, [this](IUnknown* sink) { EventSinkChanged(sink); }),
      propertyNotifyPoint_(*this, IID_IPropertyNotifySink, static_cast<std::size_t>(-1), nullptr) {
    ++gLiveObjects;
    // Each handler captures this; form_ is a member, so the handlers cannot outlive the object
    // they call.
    form_.SetClickHandler("Image1", [this] { Image1Click(); });
    form_.SetClickHandler("SpeedButton1", [this] { SpeedButton1Click(); });
    form_.SetClickHandler("SpeedButton2", [this] { SpeedButton2Click(); });
    form_.SetClickHandler("SpeedButton3", [this] { SpeedButton3Click(); });
    form_.SetClickHandler("SpeedButton4", [this] { SpeedButton4Click(); });
    form_.SetClickHandler("SpeedButton5", [this] { SpeedButton5Click(); });
    form_.SetClickHandler("SpeedButton6", [this] { SpeedButton6Click(); });
    form_.SetClickHandler("SpeedButton7", [this] { SpeedButton7Click(); });
}

TQuirlet_V2::~TQuirlet_V2() {
    // RaiseFormEvent ignores a second Destroy, so OnDestroy reaches a still-connected sink at most
    // once.
    RaiseFormEvent(FormEvent::Destroy);
    --gLiveObjects;
}

long TQuirlet_V2::LiveObjects() { return gLiveObjects; }

// --- IUnknown ---------------------------------------------------------------------------

HRESULT TQuirlet_V2::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    // IUnknown, IDispatch and IQuirlet_V2 all return the same pointer, which keeps one COM
    // identity for the object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQuirlet_V2)
        *object = static_cast<IQuirlet_V2*>(this);
    else if (riid == IID_IHostAddin)
        *object = static_cast<IHostAddin*>(this);
    else if (riid == IID_IHostFormAddin)
        *object = static_cast<IHostFormAddin*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IProvideClassInfo)
        *object = static_cast<IProvideClassInfo*>(this);
    else if (riid == IID_ISupportErrorInfo)
        *object = static_cast<ISupportErrorInfo*>(this);
#ifdef _WIN32
    else if (ole_.Find(riid, object))
        return S_OK;  // the standard control interfaces, counted as this object
#endif
    else {
        *object = nullptr;
        // The out pointer is nulled on failure, as COM requires.
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TQuirlet_V2::AddRef() { return ++refs_; }

ULONG TQuirlet_V2::Release() {
    const ULONG left = --refs_;
    if (left == 0) {
        // A sink called while the form is destroyed may AddRef and Release the control: the
        // count must not reach zero a second time.
        refs_ = 1;
        delete this;
    }
    // left is a local copy, so returning it after delete reads no member.
    return left;
}

// --- IDispatch: IQuirlet_V2's, also for the host interfaces (the host calls those through ---
// --- the virtual table only) -----------------------------------------------------------------

HRESULT TQuirlet_V2::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 1;
    // One type-information block is offered, so index 0 is the only valid one.
    return S_OK;
}

HRESULT TQuirlet_V2::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return static_cast<HRESULT>(0x8002000Bu);  // DISP_E_BADINDEX
    // The interface's type information serves GetTypeInfo, while GetClassInfo asks for the
    // coclass's.
    return GetQuirletTypeInfo(IID_IQuirlet_V2, info);
}

HRESULT TQuirlet_V2::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) {
    // The LCID is dropped, so name lookup and invocation do not depend on locale.
    return DispatchIdsOfNames(riid, names, count, dispids);
}

HRESULT TQuirlet_V2::Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argError) {
    return DispatchInvoke(*this, member, riid, flags, params, result, exception, argError);
}

// --- IProvideClassInfo, ISupportErrorInfo -------------------------------------------------

HRESULT TQuirlet_V2::GetClassInfo(ITypeInfo** info) { return GetQuirletTypeInfo(CLSID_Quirlet_V2, info); }

// IDispatch is IQuirlet_V2's: late-bound calls leave error information as the bound ones do.
HRESULT TQuirlet_V2::InterfaceSupportsErrorInfo(REFIID riid) {
    // Other interfaces, such as the connection-point container, answer S_FALSE.
    return riid == IID_IQuirlet_V2 || riid == IID_IDispatch || riid == IID_IHostAddin || riid == IID_IHostFormAddin
               ? S_OK
               : S_FALSE;
}

// --- IHostAddin ---------------------------------------------------------------------------

HRESULT TQuirlet_V2::GetAddinName(BSTR* name) {
    ClearOut(name);
    return com::Guard(kErrorSource, [&] { StoreBstr(name, "Tamsel"); });
}

HRESULT TQuirlet_V2::GetAddinDescription(BSTR* description) {
    ClearOut(description);
    return com::Guard(kErrorSource, [&] {
        // A failure to read the file version leaves description null and is returned through
        // Guard; on success the text is, e.g., "Orvalde Tamsel\r\nVersion " followed by the
        // version string.
        const std::string version = env::GetFileVersionString(env::GetAddinPath() + "\\Tamsel.ocx");
        StoreBstr(description, "Orvalde Tamsel\r\nVersion " + version);
    });
}

HRESULT TQuirlet_V2::GetAddinImageFileName(BSTR* fileName) {
    ClearOut(fileName);
    return com::Guard(kErrorSource, [&] { StoreBstr(fileName, "Quirlet.bmp"); });
}

// Accepted and ignored, as are FormCall3 to FormCall9 below.
HRESULT TQuirlet_V2::AddinCall4(LONG) { return S_OK; }

// --- IHostFormAddin -----------------------------------------------------------------------

HRESULT TQuirlet_V2::GetFormName(BSTR* formName) {
    ClearOut(formName);
    return com::Guard(kErrorSource, [&] { StoreBstr(formName, "TfrmObservations"); });
}

HRESULT TQuirlet_V2::SelectionChanged(BSTR tableName, BSTR keyValue) {
    return com::Guard(kErrorSource, [&] {
        FTableName = com::Utf8FromBstr(tableName);
        FKeyValue = com::Utf8FromBstr(keyValue);

        // The three tests run in order and the SURVEY test overrides the first. SURVEY ends with
        // only SpeedButton4 enabled. SAMPLE enables 4 and 1, and enables 6 and 7 only when their
        // settings are non-empty. An unlisted table name stores table and key but leaves every
        // button as it was.
        if (FTableName == "SAMPLE" || FTableName == "SURVEY") {
            form_["SpeedButton4"].enabled = true;
            form_["SpeedButton1"].enabled = true;
            form_["SpeedButton6"].enabled = !env::ReadAddinSetting("Elevation", "GeotiffPath", "").empty();
            form_["SpeedButton7"].enabled = !env::ReadAddinSetting("AdminArea", "AdminAreaShapePath0", "").empty();
        }
        if (FTableName == "SURVEY") {
            form_["SpeedButton4"].enabled = true;
            form_["SpeedButton1"].enabled = false;
            form_["SpeedButton6"].enabled = false;
            form_["SpeedButton7"].enabled = false;
        }
        if (FTableName == "CONCEPT" || FTableName == "SURVEY_EVENT" || FTableName == "TAXON_OCCURRENCE" ||
            FTableName == "BIOTOPE_OCCURRENCE") {
            for (const char* name : {"SpeedButton4", "SpeedButton1", "SpeedButton6", "SpeedButton7"})
                form_[name].enabled = false;
        }
        // Reported after all flags are set, so the change is announced once.
        ShowFormChanges();
    });
}

HRESULT TQuirlet_V2::FormCall3() { return S_OK; }
HRESULT TQuirlet_V2::FormCall4() { return S_OK; }
HRESULT TQuirlet_V2::FormCall6() { return S_OK; }
HRESULT TQuirlet_V2::FormCall7() { return S_OK; }
HRESULT TQuirlet_V2::FormCall8() { return S_OK; }
HRESULT TQuirlet_V2::FormCall9(LONG) { return S_OK; }

HRESULT TQuirlet_V2::AttachToForm(IHostForm* hostForm) {
    return com::Guard(kErrorSource, [&] {
        if (hostForm == nullptr)
            throw com::ComError(E_POINTER, "No host form");
        com::ComPtr<IUnknown> control;
        // IHostForm's identity is the host's own and not known here, so the form cannot
        // vouch for error information: the messages are ours.
        const auto name = com::UniqueBstr::FromUtf8("pnlButtons");
        // FindControl can succeed yet return no object, which is checked separately below.
        com::ThrowIfFailed(hostForm->FindControl(name.get(), control.put()), "Control pnlButtons not found");
        if (!control)
            throw com::ComError(E_NOINTERFACE, "Control pnlButtons not found");
        com::ComPtr<IHostPanel> panel;
        // The found control must also expose IHostPanel before it can be the parent passed to
        // AddControl.
        const HRESULT hr = control.As(IID_IHostPanel, panel);
        if (FAILED(hr))
            throw com::ComError(E_NOINTERFACE, "Interface not supported");
        com::ThrowIfFailed(hostForm->AddControl(Identity(), CLSID_Quirlet_V2, panel.get(), 342, 5, 200, 150),
                           "AddControl failed");
    });
}

// --- The toolbar --------------------------------------------------------------------------

void TQuirlet_V2::Initialize() {
    // Handlers are connected before any state is set, so later form events find their handlers in
    // place. SpeedButton4's glyph index is 3 for one setting value and 2 for any other, including
    // the default used when the setting is absent.
    ConnectFormEvents();
    form_["SpeedButton4"].enabled = false;
    form_["SpeedButton1"].enabled = false;
    form_["SpeedButton6"].enabled = false;
    gsPreferredGridSystem = env::ReadAddinSetting("GridSystem", "Preferred", "QQQ");
    SetGlyphFromImageList(form_["SpeedButton4"].glyph, gsPreferredGridSystem == "QYX" ? 3 : 2, form_.ImageList2());
}

void TQuirlet_V2::CloseVariantBar() {
    // Acts only while the bar is shown, so repeated calls change nothing.
    if (!form_["ToolBar1"].visible)
        return;
    form_["ToolBar1"].visible = false;
    form_["SpeedButton1"].flat = false;
}

void TQuirlet_V2::Image1Click() {
    Component& bar = form_["ToolBar1"];
    bar.visible = !bar.visible;
    // SpeedButton1 is flat exactly while the bar is visible, and SpeedButton1Click ignores clicks
    // while it is flat.
    form_["SpeedButton1"].flat = bar.visible;
}

template <typename Command>
void TQuirlet_V2::RunCommand(Command&& command) {
    // The wait cursor is set for as long as this scope object lives, which spans the command.
    const port::CursorScope wait(port::CursorShape::Wait);
    command();
}

void TQuirlet_V2::SpeedButton1Click() {
    if (form_["SpeedButton1"].flat)
        return;
    // SpeedButton2 down selects report variant 0 and SpeedButton3 down selects variant 1; both
    // apply only to SAMPLE.
    if (form_["SpeedButton2"].down) {
        if (FTableName == "SAMPLE")
            RunCommand([&] { commands_.CreateSampleReport(FKeyValue, 0); });
    } else if (form_["SpeedButton3"].down && FTableName == "SAMPLE") {
        RunCommand([&] { commands_.CreateSampleReport(FKeyValue, 1); });
    }
}

void TQuirlet_V2::SpeedButton2Click() {
    // Chooses glyph 0 for SpeedButton1 to match report variant 0, then closes the bar;
    // SpeedButton3Click does the same with glyph 1.
    SetGlyphFromImageList(form_["SpeedButton1"].glyph, 0, form_.ImageList2());
    CloseVariantBar();
}

void TQuirlet_V2::SpeedButton3Click() {
    SetGlyphFromImageList(form_["SpeedButton1"].glyph, 1, form_.ImageList2());
    CloseVariantBar();
}

void TQuirlet_V2::SpeedButton4Click() {
    // The table name cannot be both values, so at most one command runs per click.
    if (FTableName == "SURVEY")
        RunCommand([&] { commands_.AssignSurveyGrid(FKeyValue); });
    if (FTableName == "SAMPLE")
        RunCommand([&] { commands_.AssignSampleGrid(FKeyValue); });
}

void TQuirlet_V2::SpeedButton5Click() {
    port::ShowMessage("Info gedrückt");
    CloseVariantBar();
}

void TQuirlet_V2::SpeedButton6Click() {
    if (FTableName == "SAMPLE")
        RunCommand([&] { commands_.AssignAltitude(FKeyValue); });
}

void TQuirlet_V2::SpeedButton7Click() {
    if (FTableName == "SAMPLE")
        RunCommand([&] { commands_.AssignAdminAreas(FKeyValue); });
}

void TQuirlet_V2::ShowFormChanges() {
#ifdef _WIN32
    ole_.FormChanged();
#endif
}

void TQuirlet_V2::ShowVisibility() {
#ifdef _WIN32
    // Outside Windows there is no OLE side, so visibility and form changes are not reported
    // anywhere.
    ole_.VisibilityChanged(properties_.Visible);
#endif
}

bool TQuirlet_V2::Showing() const {
#ifdef _WIN32
    return ole_.Showing(properties_.Visible);
#else
    return properties_.Visible;
#endif
}

// --- The form's window ------------------------------------------------------------------------

void TQuirlet_V2::ClickComponent(std::string_view name) {
    // A disabled form takes no click, as its window takes none.
    if (!properties_.Enabled)
        return;
    // Changes made by the click's handler are reported right after it runs.
    form_.Click(name);
    ShowFormChanges();
}

void TQuirlet_V2::PaintForm(Pixel* pixels, int width, int height) {
    PaintToolbar(form_, pixels, width, height, Look());
    // Raised after the pixels are drawn, so the sink's OnPaint follows the painted toolbar.
    RaiseFormEvent(FormEvent::Paint);
}

FormLook TQuirlet_V2::Look() const {
    FormLook look;
    look.enabled = properties_.Enabled;
    // The design's colour leaves the painter's button face; any other is the form's face.
    if (properties_.Color != kClBtnFace) {
#ifdef _WIN32
        // kClBtnFace leaves the painter's default face; any other colour replaces it.
        look.face = activex::ColorPixel(properties_.Color);
#else
        // The stand-in has no colour scheme: a system colour keeps the button face.
        look.face = RgbPixel(properties_.Color).value_or(kButtonFacePixel);
#endif
    }
    return look;
}

std::string DescribeToolbarState(const ToolbarForm& form) {
    std::string text;
    for (const Component& c : form.components()) {
        // One line per component, e.g. "SpeedButton1 enabled=0 visible=1 down=0 flat=0
        // glyph=design", where "design" stands for an empty glyph name.
        text += std::string(c.design->name) + " enabled=" + (c.enabled ? "1" : "0") +
                " visible=" + (c.visible ? "1" : "0") + " down=" + (c.down ? "1" : "0") +
                " flat=" + (c.flat ? "1" : "0") + " glyph=" + (c.glyph.name.empty() ? "design" : c.glyph.name) + "\n";
    }
    return text;
}

}  // namespace tamsel::control
