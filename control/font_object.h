// The automation font object: an IFontDisp whose properties (Name, Size, Bold, Italic,
// Underline, Strikethrough, Weight, Charset) read and write the form's font it mirrors.
#pragma once

#include "control/form_properties.h"

#include <memory>

namespace tamsel::control {

// A new font object with one reference held by the caller.
IFontDisp* NewFontObject(std::shared_ptr<FormFont> font);

// Reads the given font's attributes through its IDispatch; throws ComError when one cannot be
// read or has the wrong type. The form's font is changed only when every attribute was read.
FormFont ReadFontAttributes(IFontDisp& font);

}  // namespace tamsel::control
