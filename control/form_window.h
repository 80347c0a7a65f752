// What a window system gives a person: clicking a component, seeing the toolbar. On Windows
// the toolkit's window does this; elsewhere the host stand-in drives the form through it.
#pragma once

#include "platform/com/com.h"

struct IFormWindow : IUnknown {
    // Clicks the named component as a person would.
    virtual HRESULT STDMETHODCALLTYPE Click(BSTR componentName) = 0;
    // One line per component: NAME enabled=0|1 visible=0|1 down=0|1 flat=0|1 glyph=G
    virtual HRESULT STDMETHODCALLTYPE DescribeState(BSTR* lines) = 0;
    // Paints the form into width x height pixels 0xAARRGGBB (at least the form's size).
    virtual HRESULT STDMETHODCALLTYPE Paint(DWORD* pixels, LONG width, LONG height) = 0;

protected:
    ~IFormWindow() = default;
};

// {60241D4B-B714-4708-B38B-F72453764013}
inline constexpr IID IID_IFormWindow = {0x60241D4B, 0xB714, 0x4708, {0xB3, 0x8B, 0xF7, 0x24, 0x53, 0x76, 0x40, 0x13}};
