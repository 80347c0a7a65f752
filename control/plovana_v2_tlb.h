// The type library Plovana_v2 as C++ sees it: the enumerations, the dual interface
// IQuirlet_V2 in its virtual-table order and the event interface IQuirlet_V2Events. The
// library itself is described in Plovana_v2.idl; plovana_v2_ids.h holds the identities.
#pragma once

#include "control/plovana_v2_ids.h"
#include "platform/com/com.h"

// These enumerations cross the interface as 32-bit LONGs, and the form stores them as LONG fields.
// The puts refuse anything outside first..last, so put_AxBorderStyle accepts only 0 to 3.
enum TxActiveFormBorderStyle : LONG { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };
// PrintScale puts accept 0 to 2; any other value fails with E_INVALIDARG.
enum TxPrintScale : LONG { poNone = 0, poProportional = 1, poPrintToFit = 2 };
enum TxMouseButton : LONG { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
// PopupMode puts accept pmNone to pmExplicit (0 to 2).
enum TxPopupMode : LONG { pmNone = 0, pmAuto = 1, pmExplicit = 2 };

#ifndef _WIN32
// The automation font of the OLE Automation library: a dispatch interface whose properties
// (Name, Size, Bold, ...) are reached through IDispatch.
struct IFontDisp : IDispatch {
protected:
    // The destructor is protected and not virtual, so the object is released through Release and
    // never deleted through this interface pointer; the same holds for IQuirlet_V2 and
    // IQuirlet_V2Events.
    ~IFontDisp() = default;
};
// The interface's identity is declared only off Windows, where the platform headers lack
// IFontDisp; on Windows the system's declaration is used.
inline constexpr IID IID_IFontDisp = {0xBEF6E003, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
#endif

// The standard DISPIDs of the automation font's properties.
inline constexpr DISPID kFontName = 0;
// FormFont keeps the size in ten-thousandths of a point, the scale of the automation CY type, so 8
// pt is stored as 80000.
inline constexpr DISPID kFontSize = 2;
inline constexpr DISPID kFontBold = 3;
inline constexpr DISPID kFontItalic = 4;
inline constexpr DISPID kFontUnderline = 5;
inline constexpr DISPID kFontStrikethrough = 6;
// Weight and Bold both reach FormFont::weight. Bold reads true from 600 upward, and SetBold writes
// 700 or 400, so setting Bold to false on a weight of 900 gives 400.
inline constexpr DISPID kFontWeight = 7;
// FormFont keeps the charset as a SHORT (1 by default), and CheckFont accepts only 0 to 255.
inline constexpr DISPID kFontCharset = 8;

// IQuirlet_V2: "Dispatch-Interface für Quirlet_V2-Element". Each property contributes its get
// method, then its put method, then (Font only) its put-by-reference method.
struct IQuirlet_V2 : IDispatch {
    // The declaration order is the virtual-table order the type library describes. Inserting,
    // removing or reordering a method shifts every later slot and breaks callers bound to the
    // table.
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoScroll(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoScroll(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoSize(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSize(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AxBorderStyle(TxActiveFormBorderStyle* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AxBorderStyle(TxActiveFormBorderStyle Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color(OLE_COLOR* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color(OLE_COLOR Value) = 0;
    // get_Font returns a font object over the form's shared FormFont. put_Font and putref_Font
    // both copy attributes into that same FormFont instead of adopting the caller's object.
    virtual HRESULT STDMETHODCALLTYPE get_Font(IFontDisp** Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Font(IFontDisp* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE putref_Font(IFontDisp* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_KeyPreview(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_KeyPreview(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PixelsPerInch(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PixelsPerInch(LONG Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PrintScale(TxPrintScale* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PrintScale(TxPrintScale Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Scaled(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Scaled(VARIANT_BOOL Value) = 0;
    // Active has only a get. A read-only property contributes no put slot, as with AlignDisabled,
    // MouseInClient, VisibleDockClientCount and the Explicit values.
    virtual HRESULT STDMETHODCALLTYPE get_Active(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DropTarget(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DropTarget(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HelpFile(BSTR Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PopupMode(TxPopupMode* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PopupMode(TxPopupMode Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScreenSnap(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScreenSnap(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SnapBuffer(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SnapBuffer(LONG Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DockSite(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DockSite(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DoubleBuffered(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DoubleBuffered(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlignDisabled(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MouseInClient(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VisibleDockClientCount(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentDoubleBuffered(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentDoubleBuffered(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UseDockManager(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UseDockManager(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExplicitLeft(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExplicitTop(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExplicitWidth(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExplicitHeight(LONG* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlignWithMargins(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlignWithMargins(VARIANT_BOOL Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentCustomHint(VARIANT_BOOL* Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentCustomHint(VARIANT_BOOL Value) = 0;

protected:
    ~IQuirlet_V2() = default;
};

// IQuirlet_V2Events: "Ereignis-Interface für Quirlet_V2-Element", a pure dispatch interface;
// its events are called through Invoke with the DISPIDs of the description.
struct IQuirlet_V2Events : IDispatch {
protected:
    ~IQuirlet_V2Events() = default;
};
