/* The identities and the interface layout as widl declares them from Plovana_v2.idl, for the
   test that holds them against the C++ declarations. */
#define COBJMACROS
#include <initguid.h>
#include "plovana_v2_idl.h"

const GUID* GeneratedLibraryId(void) { return &LIBID_Plovana_v2; }
const GUID* GeneratedInterfaceId(void) { return &IID_IQuirlet_V2; }
const GUID* GeneratedEventsId(void) { return &DIID_IQuirlet_V2Events; }
const GUID* GeneratedClassId(void) { return &CLSID_Quirlet_V2; }
unsigned GeneratedVtableSlots(void) { return (unsigned)(sizeof(IQuirlet_V2Vtbl) / sizeof(void*)); }
