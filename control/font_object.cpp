/*
 * Gives a form's font to automation clients as a COM font object, and reads any IFontDisp's
 * attributes back into a FormFont. TFontObject holds a shared FormFont. Every IFontDisp get and
 * put passes through Invoke to Read and Write. On Windows the IFont attribute methods reach the
 * same pair through Get and Put, so each put is made on a copy, checked whole by CheckFont and
 * committed only if it passes. The remaining IFont and IPersistStream calls go through Forward to
 * a system font object. Forward creates that object lazily and SyncSystemFont keeps it in step,
 * with synced_ recording what it was last given. ReadFontAttributes reads a foreign font through
 * its Invoke.
 */
#include "control/font_object.h"

#include "control/automation_dispatch.h"
#include "control/automation_values.h"
#include "control/property_rules.h"
#include "control/quirlet_v2.h"
#include "platform/com/module_object.h"
#include "platform/com/com_error.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"

#include <array>
#include <atomic>
#include <limits>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel::control {
namespace {

// Maps each dispatch name to its member DISPID for GetIDsOfNames. The same DISPIDs select the
// cases in Read and Write.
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

// Folds only A to Z to lower case, so "Bold" matches L"BOLD" and L"bold". The match also needs
// name to end exactly where ascii ends: against L"Bolder" it fails because name[4] is 'e', not 0,
// and against L"Bo" it fails when name[2] is 0.
bool SameName(std::string_view ascii, LPOLESTR name) {
    auto fold = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    std::size_t i = 0;
    for (; i < ascii.size(); ++i) {
        if (name[i] == 0 || fold(static_cast<unsigned char>(ascii[i])) != fold(static_cast<unsigned>(name[i])))
            return false;
    }
    return name[i] == 0;
}

// Accepts only a value that VariantToLong converts and that fits a SHORT: 700 gives 700, while
// 40000 or an unconvertible value gives nullopt. Write turns nullopt into a type mismatch, and
// ReadFontAttributes turns it into a thrown ComError.
std::optional<SHORT> ToShort(const VARIANT& value) {
    const auto number = VariantToLong(value);
    if (!number || *number < std::numeric_limits<SHORT>::min() || *number > std::numeric_limits<SHORT>::max())
        return std::nullopt;
    return static_cast<SHORT>(*number);
}

#ifdef _WIN32
// {3C1F7A52-8E64-4B0D-A2C9-5D17E04B9F21}: finds our font object behind an IFont a caller hands back.
constexpr IID kOwnFontObject = {0x3C1F7A52, 0x8E64, 0x4B0D, {0xA2, 0xC9, 0x5D, 0x17, 0xE0, 0x4B, 0x9F, 0x21}};
#endif

// The font object. Through IFontDisp and IFont every put keeps the form font's rules. On
// Windows IFont and IPersistStream are also the system's standard font object's: one made by
// OleCreateFontIndirect, kept equal to the form's font, gives the font handle, clones,
// comparisons and the standard persistent form, so containers and property browsers meet the
// font they know. The system object cannot keep our rules itself: it takes any value and
// tells its sinks only afterwards.
class TFontObject final : public IFontDisp,
                          public ISupportErrorInfo,
#ifdef _WIN32
                          public IFont,
                          public IPersistStream,
#endif
                          private com::ModuleObject {
public:
    // The FormFont is shared, so the form and every font object made on it see one set of
    // attributes, and Write replaces that value in place.
    explicit TFontObject(std::shared_ptr<FormFont> font) : font_(std::move(font)) {}

    // On Windows the private IID kOwnFontObject answers with this object itself, which IsEqual
    // uses to recognise another TFontObject. Every other IID goes to AnswerQueryInterface's table,
    // where IUnknown and IDispatch resolve to the IFontDisp base.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IFontDisp* font = this;
#ifdef _WIN32
        if (riid == kOwnFontObject) {
            if (object == nullptr)
                return E_POINTER;
            *object = this;  // no reference: only compared, never called
            return S_OK;
        }
        IFont* standard = this;
        IPersistStream* persist = this;
        return com::AnswerQueryInterface(riid, object,
                                         {{IID_IUnknown, font}, {IID_IDispatch, font}, {IID_IFontDisp, font},
                                          {IID_IFont, standard}, {IID_IPersistStream, persist},
                                          {IID_IPersist, persist},
                                          {IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this)}});
#else
        return com::AnswerQueryInterface(riid, object,
                                         {{IID_IUnknown, font}, {IID_IDispatch, font}, {IID_IFontDisp, font},
                                          {IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this)}});
#endif
    }
    // A refused attribute leaves error information.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
#ifdef _WIN32
        if (riid == IID_IFont || riid == IID_IPersistStream)
            return S_OK;
#endif
        return riid == IID_IDispatch || riid == IID_IFontDisp ? S_OK : S_FALSE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

    // The object offers no type information, so clients resolve names only through GetIDsOfNames.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    // With a count of 0 every index is out of range, so info is nulled and kBadIndex is returned.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr)
            *info = nullptr;
        return kBadIndex;
    }
    // Only names[0] is a member name; further names are parameter names, and no member takes one.
    // They are left DISPID_UNKNOWN and make the call return DISP_E_UNKNOWNNAME, while the known
    // entry is still filled. For {L"size"} the result is kFontSize and S_OK.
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
    // A get is tested first, so a call carrying both get and put flags reads. A call with only
    // DISPATCH_PROPERTYPUTREF, with neither flag, or naming an unknown member ends in
    // DISP_E_MEMBERNOTFOUND.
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
            // On success the variant is copied bitwise into result, so the BSTR for Name becomes
            // the caller's. When there is no result to receive it, or on failure, it is cleared
            // here.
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
            // A type mismatch names argument 0, the only argument, in argError.
            if (hr == DISP_E_TYPEMISMATCH && argError != nullptr)
                *argError = 0;
            // A value outside the font's rules fails as the form's properties fail: with the
            // reason in exception, where a script finds it.
            return hr == E_INVALIDARG ? MethodFailed(hr, exception) : hr;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

#ifdef _WIN32
    // IFont: the attributes are the form font's; puts keep its rules as IFontDisp's do.
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        return Get(kFontName, name, [](const VARIANT& v) { return v.bstrVal; });
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = name;  // borrowed
        // value is not cleared afterwards because the BSTR stays the caller's. Write converts it
        // into its own UTF-8 string.
        return Put(kFontName, value);
    }
    HRESULT STDMETHODCALLTYPE get_Size(CY* size) override {
        // Read stores the size in llVal, and cyVal shares that 64-bit storage in the VARIANT
        // union, so the same count comes back as a CY. A CY has four decimal places, so 12 points
        // is 120000.
        return Get(kFontSize, size, [](const VARIANT& v) { return v.cyVal; });
    }
    HRESULT STDMETHODCALLTYPE put_Size(CY size) override {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_CY;
        value.cyVal = size;
        return Put(kFontSize, value);
    }
    // GetFlag and PutFlag convert between BOOL and VARIANT_BOOL, so any nonzero BOOL puts true.
    HRESULT STDMETHODCALLTYPE get_Bold(BOOL* bold) override { return GetFlag(kFontBold, bold); }
    HRESULT STDMETHODCALLTYPE put_Bold(BOOL bold) override { return PutFlag(kFontBold, bold); }
    HRESULT STDMETHODCALLTYPE get_Italic(BOOL* italic) override { return GetFlag(kFontItalic, italic); }
    HRESULT STDMETHODCALLTYPE put_Italic(BOOL italic) override { return PutFlag(kFontItalic, italic); }
    HRESULT STDMETHODCALLTYPE get_Underline(BOOL* underline) override { return GetFlag(kFontUnderline, underline); }
    HRESULT STDMETHODCALLTYPE put_Underline(BOOL underline) override { return PutFlag(kFontUnderline, underline); }
    HRESULT STDMETHODCALLTYPE get_Strikethrough(BOOL* strike) override { return GetFlag(kFontStrikethrough, strike); }
    HRESULT STDMETHODCALLTYPE put_Strikethrough(BOOL strike) override { return PutFlag(kFontStrikethrough, strike); }
    HRESULT STDMETHODCALLTYPE get_Weight(SHORT* weight) override {
        return Get(kFontWeight, weight, [](const VARIANT& v) { return v.iVal; });
    }
    HRESULT STDMETHODCALLTYPE put_Weight(SHORT weight) override { return PutShort(kFontWeight, weight); }
    HRESULT STDMETHODCALLTYPE get_Charset(SHORT* charset) override {
        return Get(kFontCharset, charset, [](const VARIANT& v) { return v.iVal; });
    }
    HRESULT STDMETHODCALLTYPE put_Charset(SHORT charset) override { return PutShort(kFontCharset, charset); }
    // The rest is the system font object's, on a font equal to the form's.
    HRESULT STDMETHODCALLTYPE get_hFont(HFONT* font) override {
        // Forward first brings the system object to the form's current attributes, so a put made
        // through IFontDisp shows in the next handle.
        return Forward([&](IFont& system) { return system.get_hFont(font); });
    }
    HRESULT STDMETHODCALLTYPE Clone(IFont** copy) override {
        // The output is cleared first so that a failure inside Forward, before the system is
        // called, leaves no stale pointer for the caller.
        if (copy != nullptr)
            *copy = nullptr;
        return Forward([&](IFont& system) { return system.Clone(copy); });
    }
    HRESULT STDMETHODCALLTYPE IsEqual(IFont* other) override {
        if (other == nullptr)
            return E_POINTER;
        void* own = nullptr;
        // The pointer returned by this query carries no reference, so nothing is released. A
        // foreign font object fails the query and goes to the system's comparison.
        if (SUCCEEDED(other->QueryInterface(kOwnFontObject, &own)) && own != nullptr) {
            // Another of ours: the system compares only its own objects.
            auto* font = static_cast<TFontObject*>(own);
            // Two of ours are equal when they are one object or when their FormFont values compare
            // equal, as they do for two objects sharing one FormFont.
            return font == this || *font->font_ == *font_ ? S_OK : S_FALSE;
        }
        return Forward([&](IFont& system) { return system.IsEqual(other); });
    }
    HRESULT STDMETHODCALLTYPE SetRatio(LONG logical, LONG himetric) override {
        // These states are kept by the system object alone; Forward syncs it first, so they apply
        // to the form's current attributes.
        return Forward([&](IFont& system) { return system.SetRatio(logical, himetric); });
    }
    HRESULT STDMETHODCALLTYPE QueryTextMetrics(TEXTMETRICOLE* metrics) override {
        return Forward([&](IFont& system) { return system.QueryTextMetrics(metrics); });
    }
    HRESULT STDMETHODCALLTYPE AddRefHfont(HFONT font) override {
        return Forward([&](IFont& system) { return system.AddRefHfont(font); });
    }
    HRESULT STDMETHODCALLTYPE ReleaseHfont(HFONT font) override {
        return Forward([&](IFont& system) { return system.ReleaseHfont(font); });
    }
    HRESULT STDMETHODCALLTYPE SetHdc(HDC dc) override {
        return Forward([&](IFont& system) { return system.SetHdc(dc); });
    }

    // IPersistStream: the standard font's persistent form, written and read by the system.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        // Reported as the standard font's class, matching the record that Save has the system
        // object write.
        if (clsid == nullptr)
            return E_POINTER;
        *clsid = CLSID_StdFont;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }  // as the standard font answers
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        if (stream == nullptr)
            return E_POINTER;
        return Forward([&](IFont& system) -> HRESULT {
            // The system reads the record; the attributes are taken from the record itself, as
            // the system font answers the face and size it found rather than those stored.
            const LARGE_INTEGER none{};
            ULARGE_INTEGER start{}, end{};
            // start is where the record begins; the system's Load then moves the stream past the
            // record.
            HRESULT hr = stream->Seek(none, STREAM_SEEK_CUR, &start);
            com::ComPtr<IPersistStream> persist;
            if (SUCCEEDED(hr))
                hr = system.QueryInterface(IID_IPersistStream, persist.put_void());
            if (SUCCEEDED(hr))
                hr = persist->Load(stream);
            if (FAILED(hr))
                return hr;
            // end is where the system left the stream. ReadFontRecord then reads the record a
            // second time from start. The stream is put back at end whatever that read gave, so
            // the caller continues after the record.
            hr = stream->Seek(none, STREAM_SEEK_CUR, &end);
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(start.QuadPart);
            if (SUCCEEDED(hr))
                hr = stream->Seek(at, STREAM_SEEK_SET, nullptr);
            FormFont loaded;
            if (SUCCEEDED(hr))
                hr = ReadFontRecord(*stream, loaded);
            at.QuadPart = static_cast<LONGLONG>(end.QuadPart);
            stream->Seek(at, STREAM_SEEK_SET, nullptr);
            if (FAILED(hr))
                return hr;
            // The loaded font becomes the form's only where it keeps the rules; else the next
            // call puts the form's font back into the system's.
            synced_ = loaded;
            // CheckFont throws PropertyValueError when the loaded font breaks a rule. Its message
            // is posted as error info, and the form's font stays as it was.
            if (SUCCEEDED(hr)) {
                try {
                    CheckFont(loaded);
                } catch (const PropertyValueError& error) {
                    com::PostErrorInfo(error.what(), kErrorSource);
                    hr = E_INVALIDARG;
                }
            }
            if (SUCCEEDED(hr))
                *font_ = std::move(loaded);
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override {
        // Save goes to the system object's own IPersistStream after Forward has synced it, so the
        // record holds the form's current attributes. GetSizeMax below follows the same path.
        return Forward([&](IFont& system) -> HRESULT {
            com::ComPtr<IPersistStream> persist;
            const HRESULT hr = system.QueryInterface(IID_IPersistStream, persist.put_void());
            return FAILED(hr) ? hr : persist->Save(stream, clearDirty);
        });
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
        return Forward([&](IFont& system) -> HRESULT {
            com::ComPtr<IPersistStream> persist;
            const HRESULT hr = system.QueryInterface(IID_IPersistStream, persist.put_void());
            return FAILED(hr) ? hr : persist->GetSizeMax(size);
        });
    }
#endif

private:
    static constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);

#ifdef _WIN32
    // Reads the member as a VARIANT through Read and lets take pick the typed field. On failure
    // nothing is written to out.
    template <typename T, typename Take>
    HRESULT Get(DISPID member, T* out, Take take) const {
        if (out == nullptr)
            return E_POINTER;
        VARIANT value;
        VariantInit(&value);
        const HRESULT hr = Read(member, value);
        if (SUCCEEDED(hr))
            *out = take(value);  // a name's BSTR goes to the caller
        else
            VariantClear(&value);
        return hr;
    }
    HRESULT GetFlag(DISPID member, BOOL* out) const {
        // VARIANT_TRUE is -1 while BOOL TRUE is 1, so the value is normalised rather than copied.
        return Get(member, out, [](const VARIANT& v) { return v.boolVal != VARIANT_FALSE ? TRUE : FALSE; });
    }
    // IFont callers get E_INVALIDARG for a value of the wrong type, where Invoke callers get
    // DISP_E_TYPEMISMATCH. Both leave the error info that Mismatch posted.
    HRESULT Put(DISPID member, const VARIANT& value) {
        const HRESULT hr = Write(member, value);
        return hr == DISP_E_TYPEMISMATCH ? E_INVALIDARG : hr;
    }
    HRESULT PutFlag(DISPID member, BOOL flag) {
        VARIANT value;
        VariantInit(&value);
        StoreBool(value, flag != FALSE);
        return Put(member, value);
    }
    HRESULT PutShort(DISPID member, SHORT number) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I2;
        value.iVal = number;
        return Put(member, value);
    }

    // Runs call on the system's font object, made or brought up to the form's font first.
    template <typename Call>
    HRESULT Forward(Call&& call) {
        HRESULT hr = S_OK;
        // On first use the system object is created from a FONTDESC filled from the form's font.
        // FONTDESC has no bold field, so only the weight is passed. If creation fails, system_
        // stays empty and the next call tries again.
        if (!system_) {
            FONTDESC description{};
            std::wstring name;
            try {
                // FONTDESC takes a wide string, and wchar_t is 16 bits on Windows, so the UTF-16
                // units are copied one to one. name must outlive the OleCreateFontIndirect call.
                const std::u16string wide = port::Utf8ToUtf16(font_->name);
                name.assign(wide.begin(), wide.end());
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            description.cbSizeofstruct = sizeof description;
            description.lpstrName = name.data();
            // Both sides hold CY counts, so the 64-bit value passes unchanged.
            description.cySize.int64 = font_->size;
            description.sWeight = font_->weight;
            description.sCharset = font_->charset;
            description.fItalic = font_->italic;
            description.fUnderline = font_->underline;
            description.fStrikethrough = font_->strikethrough;
            hr = OleCreateFontIndirect(&description, IID_IFont, system_.put_void());
            // synced_ records the attributes just given, which SyncSystemFont compares against
            // later.
            if (SUCCEEDED(hr))
                synced_ = *font_;
        } else {
            hr = SyncSystemFont();
        }
        if (FAILED(hr) || !system_)
            return FAILED(hr) ? hr : E_FAIL;
        return call(*system_.get());
    }

    // Puts the form font's attributes that differ from what the system font was last given.
    // Its own reads are no guide: the system answers the face it found for a name, which may
    // be another one.
    HRESULT SyncSystemFont() {
        const FormFont& now = synced_;
        const FormFont& want = *font_;
        HRESULT hr = S_OK;
        // Only the attributes that changed are put. For example, after a Write of Size 14 points,
        // only put_Size with 140000 is called.
        if (now.name != want.name) {
            com::UniqueBstr name;
            try {
                name = com::UniqueBstr::FromUtf8(want.name);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            hr = system_->put_Name(name.get());
        }
        CY size;
        size.int64 = want.size;
        if (SUCCEEDED(hr) && now.size != want.size)
            hr = system_->put_Size(size);
        if (SUCCEEDED(hr) && now.weight != want.weight)
            hr = system_->put_Weight(want.weight);
        if (SUCCEEDED(hr) && now.charset != want.charset)
            hr = system_->put_Charset(want.charset);
        if (SUCCEEDED(hr) && now.italic != want.italic)
            hr = system_->put_Italic(want.italic);
        if (SUCCEEDED(hr) && now.underline != want.underline)
            hr = system_->put_Underline(want.underline);
        if (SUCCEEDED(hr) && now.strikethrough != want.strikethrough)
            hr = system_->put_Strikethrough(want.strikethrough);
        // synced_ advances only when every put succeeded. After a failure, the next call repeats
        // every differing put, including those that already went through.
        if (SUCCEEDED(hr))
            synced_ = want;
        return hr;
    }

    // The standard font's record: version 1, charset (16 bits), flags (italic 2, underline 4,
    // strikethrough 8), weight (16 bits), size in ten-thousandths of a point (32 bits), the
    // name's length in bytes and the name in the ANSI code page; numbers little-endian.
    static HRESULT ReadFontRecord(IStream& stream, FormFont& out) {
        // head holds version, charset, flags, weight and size: 1+2+1+2+4 = 10 bytes. For example,
        // weight bytes BC 02 give 0x02BC = 700, and size bytes C0 D4 01 00 give 120000, which is
        // 12 points.
        std::uint8_t head[10];
        ULONG got = 0;
        HRESULT hr = stream.Read(head, sizeof head, &got);
        if (FAILED(hr))
            return hr;
        // A short read or any version byte other than 1 ends with E_FAIL.
        if (got != sizeof head || head[0] != 1)
            return E_FAIL;
        out.charset = static_cast<SHORT>(head[1] | head[2] << 8);
        out.italic = (head[3] & 0x02) != 0;
        out.underline = (head[3] & 0x04) != 0;
        out.strikethrough = (head[3] & 0x08) != 0;
        out.weight = static_cast<SHORT>(head[4] | head[5] << 8);
        out.size = static_cast<std::int64_t>(static_cast<std::uint32_t>(head[6] | head[7] << 8 | head[8] << 16) |
                                             static_cast<std::uint32_t>(head[9]) << 24);
        // The name length is a single byte, so at most 255 bytes follow; wide has room for 256
        // units.
        std::uint8_t length = 0;
        hr = stream.Read(&length, 1, &got);
        if (FAILED(hr) || got != 1)
            return FAILED(hr) ? hr : E_FAIL;
        std::string ansi(length, '\0');
        hr = stream.Read(ansi.data(), length, &got);
        if (FAILED(hr) || got != length)
            return FAILED(hr) ? hr : E_FAIL;
        wchar_t wide[256];
        // MultiByteToWideChar returns 0 when it fails or when length is 0, which leaves the name
        // empty.
        const int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide, 256);
        out.name = port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), units));
        return S_OK;
    }

#endif

    // Fills out for one member. out is overwritten without being cleared, so callers pass a
    // freshly initialised VARIANT.
    HRESULT Read(DISPID member, VARIANT& out) const {
        const FormFont& font = *font_;
        switch (member) {
        case kFontName:
            try {
                // The UniqueBstr's ownership passes to out through release. An allocation failure
                // during the conversion becomes E_OUTOFMEMORY.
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
            // Only a value that arrives as a BSTR is measured here. One longer than kMaxFontName
            // UTF-16 units is refused before conversion; values of other types go through
            // VariantToBstr.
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
            // Any nonzero VARIANT_BOOL counts as on. Bold goes through SetBold, while the other
            // three flags are assigned directly.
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
        // The whole font is checked, not just the changed attribute, so a put is refused whenever
        // the result as a whole breaks a rule. The form's font is then left untouched.
        try {
            CheckFont(font);
        } catch (const PropertyValueError& error) {
            com::PostErrorInfo(error.what(), kErrorSource);
            return E_INVALIDARG;
        }
        *font_ = std::move(font);
        return S_OK;
    }

    // Both helpers post error info before returning, so callers that ask through ISupportErrorInfo
    // find a message.
    static HRESULT Mismatch() {
        com::PostErrorInfo("Typen unverträglich", kErrorSource);
        return DISP_E_TYPEMISMATCH;
    }
    // RefuseValue supplies the message by throwing PropertyValueError, which is caught and posted.
    // E_INVALIDARG is returned either way.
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
#ifdef _WIN32
    com::ComPtr<IFont> system_;  // made on first need
    FormFont synced_;            // what the system font was last given
#endif
};

// Reads one property through the object's own Invoke with no arguments. A failed read clears the
// variant and throws ComError with that status. A returned VARIANT is the caller's to clear.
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

// Turns a converter's empty result into a thrown ComError with DISP_E_TYPEMISMATCH.
template <typename T>
T Required(std::optional<T> value) {
    if (!value)
        throw com::ComError(DISP_E_TYPEMISMATCH, "The font's attribute has the wrong type");
    return std::move(*value);
}

}  // namespace

IFontDisp* NewFontObject(std::shared_ptr<FormFont> font) { return new TFontObject(std::move(font)); }

FormFont ReadFontAttributes(IFontDisp& source) {
    // Bold is not among the attributes read.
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
    // Reads run in order: name, size, weight, the three flags, then charset. The first failure
    // throws, and font is discarded.
    font.name = read(kFontName, VariantToBstr).Utf8();
    font.size = read(kFontSize, VariantToCurrency);
    font.weight = read(kFontWeight, ToShort);
    font.italic = read(kFontItalic, VariantToBool) != VARIANT_FALSE;
    font.underline = read(kFontUnderline, VariantToBool) != VARIANT_FALSE;
    font.strikethrough = read(kFontStrikethrough, VariantToBool) != VARIANT_FALSE;
    font.charset = read(kFontCharset, ToShort);
    // Size is the only value range-checked here; a zero or negative CY is refused.
    if (font.size <= 0)
        throw com::ComError(E_INVALIDARG, "The font's size is not positive");
    return font;
}

}  // namespace tamsel::control
