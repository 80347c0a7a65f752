// Late-bound calls on IQuirlet_V2, served from its description as the standard type
// information dispatch serves them.
#pragma once

#include "control/plovana_v2_tlb.h"

namespace tamsel::control {

// A property method that failed, as Invoke reports it: DISP_E_EXCEPTION with the status and the
// error information in exception (still there for the thread too); the status itself where
// the caller passed no exception.
HRESULT MethodFailed(HRESULT status, EXCEPINFO* exception);

HRESULT DispatchIdsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* dispids);
HRESULT DispatchInvoke(IQuirlet_V2& target, DISPID member, REFIID riid, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argError);

}  // namespace tamsel::control
