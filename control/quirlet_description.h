// The description of IQuirlet_V2 and IQuirlet_V2Events that late-bound calls are served
// from: names, DISPIDs, types, access and the hidden flag, in virtual-table order, each
// property with the accessors that call its methods through the virtual table.
#pragma once

#include "control/plovana_v2_tlb.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::control {

inline constexpr std::string_view kLibraryName = "Plovana_v2";
inline constexpr std::string_view kLibraryHelp = "Plovana_v2 Library";
inline constexpr std::string_view kInterfaceHelp = "Dispatch-Interface für Quirlet_V2-Element";
inline constexpr std::string_view kEventsHelp = "Ereignis-Interface für Quirlet_V2-Element";
inline constexpr std::string_view kClassHelp = "Quirlet_V2 Element";
inline constexpr std::string_view kClassName = "Quirlet_V2";
inline constexpr WORD kLibraryMajor = 1;
inline constexpr WORD kLibraryMinor = 0;
inline constexpr LCID kLibraryLcid = 1033;

enum class PropertyType { Bool, Long, String, Color, Font, BorderStyle, PrintScale, PopupMode };

enum PropertyAccess : unsigned { kGet = 1, kPut = 2, kPutRef = 4 };

// The outcome of a put: DISP_E_TYPEMISMATCH when the argument could not be converted (the
// method was not called), else the method's own status.
struct PutOutcome {
    HRESULT status;
    bool called;
};

using GetAccessor = HRESULT (*)(IQuirlet_V2& target, VARIANT& result);
using PutAccessor = PutOutcome (*)(IQuirlet_V2& target, const VARIANT& argument);

struct PropertyDescription {
    std::string_view name;
    DISPID dispid;
    PropertyType type;
    unsigned access;
    bool hidden;
    GetAccessor get;
    PutAccessor put;     // nullptr for a read-only property
    PutAccessor putRef;  // Font only
};

struct EventDescription {
    std::string_view name;
    DISPID dispid;
    bool keyByReference;  // OnKeyPress: one 16-bit integer, by reference
};

inline constexpr DISPID kOnActivate = 201;
inline constexpr DISPID kOnClick = 202;
inline constexpr DISPID kOnCreate = 203;
inline constexpr DISPID kOnDblClick = 204;
inline constexpr DISPID kOnDestroy = 205;
inline constexpr DISPID kOnDeactivate = 206;
inline constexpr DISPID kOnKeyPress = 207;
inline constexpr DISPID kOnMouseEnter = 208;
inline constexpr DISPID kOnMouseLeave = 209;
inline constexpr DISPID kOnPaint = 210;

inline constexpr std::array<EventDescription, 10> kQuirletEvents = {{
    {"OnActivate", kOnActivate, false},
    {"OnClick", kOnClick, false},
    {"OnCreate", kOnCreate, false},
    {"OnDblClick", kOnDblClick, false},
    {"OnDestroy", kOnDestroy, false},
    {"OnDeactivate", kOnDeactivate, false},
    {"OnKeyPress", kOnKeyPress, true},
    {"OnMouseEnter", kOnMouseEnter, false},
    {"OnMouseLeave", kOnMouseLeave, false},
    {"OnPaint", kOnPaint, false},
}};

// The 31 properties in virtual-table order.
const std::array<PropertyDescription, 31>& QuirletProperties();
const PropertyDescription* FindProperty(DISPID dispid);
// Names match without regard to case, as automation names do.
const PropertyDescription* FindProperty(std::u16string_view name);
const EventDescription* FindEvent(DISPID dispid);

// The 55 methods after IDispatch's, in virtual-table order: "get_Visible", "put_Visible", ...
std::vector<std::string> QuirletVtableMethods();

}  // namespace tamsel::control
