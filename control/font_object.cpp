#include "control/font_object.h"

#include "control/automation_dispatch.h"
#include "control/automation_values.h"
#include "control/property_rules.h"
#include "control/quirlet_v2.h"
#include "platform/com/module_object.h"
#include "platform/com/com_error.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

#include <array>
#include <atomic>
#include <limits>
#include <string_view>

namespace tamsel::control {
namespace {

struct FontMember {
    std::string_view name;
    DISPID dispid;
};
constexpr std::array<FontMember, 8> kFontMembers = {{
    {"Name", kFontName},
    {"Size", kFontSize},
    {"Bold", kFontBold},
    {"Italic", kFontItalic},
    {"Underline", kFontUnderline},
    {"Strikethrough", kFontStrikethrough},
    {"Weight", kFontWeight},
    {"Charset", kFontCharset},
}};

bool SameName(std::string_view ascii, LPOLESTR name) {
    auto fold = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    std::size_t i = 0;
    for (; i < ascii.size(); ++i) {
        if (name[i] == 0 || fold(static_cast<unsigned char>(ascii[i])) != fold(static_cast<unsigned>(name[i])))
            return false;
    }
    return name[i] == 0;
}

std::optional<SHORT> ToShort(const VARIANT& value) {
    const auto number = VariantToLong(value);
    if (!number || *number < std::numeric_limits<SHORT>::min() || *number > std::numeric_limits<SHORT>::max())
        return std::nullopt;
    return static_cast<SHORT>(*number);
}

class TFontObject final : public IFontDisp, public ISupportErrorInfo, private com::ModuleObject {
public:
    explicit TFontObject(std::shared_ptr<FormFont> font) : font_(std::move(font)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IFontDisp* font = this;
        return com::AnswerQueryInterface(riid, object,
                                         {{IID_IUnknown, font}, {IID_IDispatch, font}, {IID_IFontDisp, font},
                                          {IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this)}});
    }
    // A refused attribute leaves error information.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_IDispatch || riid == IID_IFontDisp ? S_OK : S_FALSE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr)
            *info = nullptr;
        return kBadIndex;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                            DISPID* dispids) override {
        if (!(riid == IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (names == nullptr || dispids == nullptr)
            return E_POINTER;
        HRESULT status = S_OK;
        for (UINT i = 0; i < count; ++i) {
            dispids[i] = DISPID_UNKNOWN;
            for (const auto& member : kFontMembers) {
                if (i == 0 && names[i] != nullptr && SameName(member.name, names[i]))
                    dispids[i] = member.dispid;
            }
            if (dispids[i] == DISPID_UNKNOWN)
                status = DISP_E_UNKNOWNNAME;
        }
        return status;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        if (!(riid == IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (params == nullptr)
            return E_POINTER;
        if (flags & DISPATCH_PROPERTYGET) {
            if (params->cArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            VARIANT value;
            VariantInit(&value);
            const HRESULT hr = Read(member, value);
            if (SUCCEEDED(hr) && result != nullptr)
                *result = value;
            else
                VariantClear(&value);
            return hr;
        }
        if (flags & DISPATCH_PROPERTYPUT) {
            if (params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            if (params->cArgs != 1 || params->rgvarg == nullptr)
                return DISP_E_BADPARAMCOUNT;
            const HRESULT hr = Write(member, params->rgvarg[0]);
            if (hr == DISP_E_TYPEMISMATCH && argError != nullptr)
                *argError = 0;
            // A value outside the font's rules fails as the form's properties fail: with the
            // reason in exception, where a script finds it.
            return hr == E_INVALIDARG ? MethodFailed(hr, exception) : hr;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);

    HRESULT Read(DISPID member, VARIANT& out) const {
        const FormFont& font = *font_;
        switch (member) {
        case kFontName:
            try {
                StoreBstr(out, com::UniqueBstr::FromUtf8(font.name).release());
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            return S_OK;
        case kFontSize:
            out.vt = kVtCurrency;
            out.llVal = font.size;
            return S_OK;
        case kFontBold:
            StoreBool(out, font.Bold());
            return S_OK;
        case kFontItalic:
            StoreBool(out, font.italic);
            return S_OK;
        case kFontUnderline:
            StoreBool(out, font.underline);
            return S_OK;
        case kFontStrikethrough:
            StoreBool(out, font.strikethrough);
            return S_OK;
        case kFontWeight:
            out.vt = VT_I2;
            out.iVal = font.weight;
            return S_OK;
        case kFontCharset:
            out.vt = VT_I2;
            out.iVal = font.charset;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // The new attribute on a copy of the font, which takes it only when the whole font keeps
    // the form font's rules.
    HRESULT Write(DISPID member, const VARIANT& in) {
        FormFont font = *font_;
        switch (member) {
        case kFontName: {
            if ((in.vt == VT_BSTR && SysStringLen(in.bstrVal) > kMaxFontName))
                return Refused("Font.Name");
            const auto text = VariantToBstr(in);
            if (!text)
                return Mismatch();
            font.name = text->Utf8();
            break;
        }
        case kFontSize: {
            const auto size = VariantToCurrency(in);
            if (!size)
                return Mismatch();
            font.size = *size;
            break;
        }
        case kFontWeight:
        case kFontCharset: {
            const auto number = ToShort(in);
            if (!number)
                return Mismatch();
            (member == kFontWeight ? font.weight : font.charset) = *number;
            break;
        }
        case kFontBold:
        case kFontItalic:
        case kFontUnderline:
        case kFontStrikethrough: {
            const auto flag = VariantToBool(in);
            if (!flag)
                return Mismatch();
            const bool on = *flag != VARIANT_FALSE;
            if (member == kFontBold)
                font.SetBold(on);
            else
                (member == kFontItalic ? font.italic : member == kFontUnderline ? font.underline : font.strikethrough) = on;
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        try {
            CheckFont(font);
        } catch (const PropertyValueError& error) {
            com::PostErrorInfo(error.what(), kErrorSource);
            return E_INVALIDARG;
        }
        *font_ = std::move(font);
        return S_OK;
    }

    static HRESULT Mismatch() {
        com::PostErrorInfo("Typen unverträglich", kErrorSource);
        return DISP_E_TYPEMISMATCH;
    }
    static HRESULT Refused(std::string_view property) {
        try {
            RefuseValue(property);
        } catch (const PropertyValueError& error) {
            com::PostErrorInfo(error.what(), kErrorSource);
        }
        return E_INVALIDARG;
    }

    com::RefCount refs_;
    std::shared_ptr<FormFont> font_;
};

VARIANT ReadMember(IFontDisp& font, DISPID member) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = font.Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) {
        VariantClear(&value);
        throw com::ComError(hr, "The font's attribute cannot be read");
    }
    return value;
}

template <typename T>
T Required(std::optional<T> value) {
    if (!value)
        throw com::ComError(DISP_E_TYPEMISMATCH, "The font's attribute has the wrong type");
    return std::move(*value);
}

}  // namespace

IFontDisp* NewFontObject(std::shared_ptr<FormFont> font) { return new TFontObject(std::move(font)); }

FormFont ReadFontAttributes(IFontDisp& source) {
    FormFont font;
    // Each variant is cleared on every path; the reads convert before the next one runs.
    auto read = [&](DISPID member, auto convert) {
        VARIANT value = ReadMember(source, member);
        try {
            auto converted = Required(convert(value));
            VariantClear(&value);
            return converted;
        } catch (...) {
            VariantClear(&value);
            throw;
        }
    };
    font.name = read(kFontName, VariantToBstr).Utf8();
    font.size = read(kFontSize, VariantToCurrency);
    font.weight = read(kFontWeight, ToShort);
    font.italic = read(kFontItalic, VariantToBool) != VARIANT_FALSE;
    font.underline = read(kFontUnderline, VariantToBool) != VARIANT_FALSE;
    font.strikethrough = read(kFontStrikethrough, VariantToBool) != VARIANT_FALSE;
    font.charset = read(kFontCharset, ToShort);
    if (font.size <= 0)
        throw com::ComError(E_INVALIDARG, "The font's size is not positive");
    return font;
}

}  // namespace tamsel::control
