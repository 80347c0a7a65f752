// The class factory of the control class Quirlet_V2.
#pragma once

#include "control/commands.h"
#include "platform/com/com.h"

#include <atomic>

namespace tamsel::control {

class QuirletFactory final : public IClassFactory {
public:
    explicit QuirletFactory(Commands& commands) : commands_(commands) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    // Locks held through LockServer, for DllCanUnloadNow.
    static long Locks();

private:
    Commands& commands_;
};

// DllCanUnloadNow's answer: S_OK when no object of the module lives and no lock is held.
HRESULT CanUnloadNow();

}  // namespace tamsel::control
