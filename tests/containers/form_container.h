// The host's Observations form, as our own container plays it: a top-level window with the
// button panel "pnlButtons", the form object IHostForm whose AddControl really places the
// control as an ActiveX control in that panel, and the host's side of the add-in: create it
// by its ProgID, attach it to the form, report selections.
#pragma once

#include "environment/recorder2000_tlb.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "tests/containers/control_site.h"

#include <string>
#include <vector>

namespace tamsel::test {

// What one AddControl call asked for.
struct Placement {
    CLSID clsid{};
    IHostPanel* panel = nullptr;
    RECT position{};  // in the panel's client coordinates
    HRESULT status = E_FAIL;
};

class FormContainer final : public com::NoLateBinding<IHostForm> {
public:
    static constexpr int kPanelLeft = 8, kPanelTop = 40, kPanelWidth = 560, kPanelHeight = 170;

    FormContainer();
    ~FormContainer();
    FormContainer(const FormContainer&) = delete;
    FormContainer& operator=(const FormContainer&) = delete;

    HWND Window() const { return window_; }
    HWND Panel() const { return panelWindow_; }

    // Creates the add-in by its ProgID, as the host does.
    HRESULT CreateAddin(const wchar_t* progId);
    IUnknown* Addin() const { return addin_.get(); }
    // IHostFormAddin::AttachToForm with this form; returns its status.
    HRESULT AttachAddin();
    HRESULT SelectionChanged(const wchar_t* tableName, const wchar_t* keyValue);

    const std::vector<Placement>& Placements() const { return placements_; }
    // The site of the last control placed, or null.
    ControlSite* Site() const { return sites_.empty() ? nullptr : sites_.back().get(); }
    // References handed out by the form and its panel and not given back.
    long OutstandingReferences() const { return outstanding_; }

    // IUnknown: the form lives as long as the container; its count only shows who holds it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++outstanding_ + 1); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--outstanding_ + 1); }
    // IHostForm
    HRESULT STDMETHODCALLTYPE FindControl(BSTR name, IUnknown** control) override;
    HRESULT STDMETHODCALLTYPE AddControl(IUnknown* control, CLSID clsid, IHostPanel* panel, LONG left, LONG top,
                                         LONG width, LONG height) override;

private:
    // The panel "pnlButtons" as the host hands it out.
    class ButtonPanel final : public com::NoLateBinding<IHostPanel> {
    public:
        explicit ButtonPanel(FormContainer& form) : form_(form) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
            IHostPanel* self = this;
            return com::AnswerQueryInterface(riid, object,
                                             {{IID_IUnknown, self}, {IID_IDispatch, self}, {IID_IHostPanel, self}});
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return form_.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return form_.Release(); }

    private:
        FormContainer& form_;
    };

    HWND window_ = nullptr;
    HWND panelWindow_ = nullptr;
    ButtonPanel panel_{*this};
    long outstanding_ = 0;
    com::ComPtr<IUnknown> addin_;
    std::vector<com::ComPtr<ControlSite>> sites_;
    std::vector<Placement> placements_;
};

// Dispatches the thread's messages until none has come for quiet, at most for limit.
void PumpMessages(DWORD quietMilliseconds = 60, DWORD limitMilliseconds = 3000);

// A person's left click at a point of the screen inside the top-level window root: the button
// messages posted to root's visible, enabled window under the point, as the window system
// delivers them; then the messages are pumped. Returns the window that got the click. Windows
// of other programs on the same screen take no part.
HWND ClickAt(HWND root, POINT screen);

// The window's client point in screen coordinates.
POINT ScreenPoint(HWND window, int x, int y);

}  // namespace tamsel::test
