// The control's property set saved and loaded: in a stream (IPersistStreamInit), in the
// stream "Contents" of a storage (IPersistStorage), and as named values (IPersistPropertyBag).
// A load that fails leaves every property as it was.
#include "control/activex/ole_boundary.h"
#include "control/activex/ole_control.h"
#include "control/form_persistence.h"
#include "control/plovana_v2_ids.h"
#include "control/property_rules.h"
#include "control/quirlet_v2.h"

#include <limits>

namespace tamsel::control::activex {
namespace {

// Both the storage Load and the storage Save use this stream name, so they must keep agreeing.
constexpr wchar_t kContents[] = L"Contents";
// A stream holds the record's size, then the record; no record of ours comes near this.
constexpr std::uint32_t kMaxRecord = 4u << 20;

// STG_E_OLDDLL tells the container this module is too old for the record; every other kind of
// error becomes E_FAIL.
HRESULT StatusOf(const FormRecordError& error) {
    // A record of a later version was written by a newer module than this one.
    return error.kind() == FormRecordError::Kind::FutureVersion ? STG_E_OLDDLL : E_FAIL;
}

// Reads exactly size bytes; false when the stream ends first.
HRESULT ReadExactly(IStream& stream, void* data, ULONG size) {
    // A short read, such as 2 bytes of 4, is E_FAIL; a failure of the stream itself passes
    // through.
    ULONG read = 0;
    const HRESULT hr = stream.Read(data, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : E_FAIL;
}

// A short write is reported as STG_E_MEDIUMFULL; a failure of the stream itself passes through.
HRESULT WriteExactly(IStream& stream, const void* data, ULONG size) {
    ULONG written = 0;
    const HRESULT hr = stream.Write(data, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

// A variant of one kind, converted from what the bag holds.
class Value {
public:
    // Cleared on destruction, so a string the bag returned is freed on every path out of a read.
    Value() { VariantInit(&v_); }
    ~Value() { VariantClear(&v_); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    VARIANT* get() { return &v_; }
    // Converts in place to the kind asked for.
    HRESULT As(VARTYPE type) { return VariantChangeType(&v_, &v_, 0, type); }
    const VARIANT& operator*() const { return v_; }

private:
    VARIANT v_;
};

// Each byte becomes one wide character, so an ASCII name such as Font.Size keeps its spelling.
std::wstring Wide(std::string_view name) { return std::wstring(name.begin(), name.end()); }

// Font attributes as named values of their own.
constexpr const char* kFontName = "Font.Name";
constexpr const char* kFontSize = "Font.Size";
constexpr const char* kFontWeight = "Font.Weight";
constexpr const char* kFontItalic = "Font.Italic";
constexpr const char* kFontUnderline = "Font.Underline";
constexpr const char* kFontStrikethrough = "Font.Strikethrough";
constexpr const char* kFontCharset = "Font.Charset";

// Merges the lambdas into one visitor, so std::visit picks the one matching the member pointer's
// type.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

}  // namespace

// The record of the current properties; it is also what IsDirty compares against the clean record.
std::vector<std::uint8_t> OleControl::SavedBytes() const { return SaveFormRecord(control_.Properties()); }

HRESULT OleControl::LoadBytes(std::span<const std::uint8_t> bytes) {
    try {
        // The whole record is parsed into a separate value before anything is assigned, so a
        // FormRecordError leaves every property as it was.
        const FormProperties loaded = LoadFormRecord(bytes, control_.Properties());
        AssignFormProperties(control_.Properties(), loaded);
    } catch (const FormRecordError& error) {
        return StatusOf(error);
    }
    // A load counts as initialisation, so a later InitNew is refused.
    initialized_ = true;
    // The loaded record becomes the clean baseline, so IsDirty reports S_FALSE right after a load.
    MarkClean();
    ViewChanged();
    return S_OK;
}

HRESULT OleControl::GetClassID(CLSID* clsid) {
    if (clsid == nullptr)
        return E_POINTER;
    *clsid = CLSID_Quirlet_V2;
    return S_OK;
}

HRESULT OleControl::IsDirty() {
    // A byte-for-byte comparison of a fresh record with the clean one, so a change undone again
    // reads as clean.
    return Boundary([&] { return SavedBytes() != cleanRecord_ ? S_OK : S_FALSE; });
}

// --- IPersistStreamInit -------------------------------------------------------------------------

HRESULT OleControl::Load(LPSTREAM stream) {
    if (stream == nullptr)
        return E_POINTER;
    return Boundary([&] {
        // The record is preceded by its length in 4 bytes, least significant first.
        std::uint8_t size[4];
        HRESULT hr = ReadExactly(*stream, size, sizeof size);
        if (FAILED(hr))
            return hr;
        // For example, the bytes 10 01 00 00 give 0x110 = 272; the top byte is widened before its
        // shift so it never lands in the sign bit of an int.
        const std::uint32_t length = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
        // Checked before allocating: 4 << 20 is 4194304 bytes.
        if (length > kMaxRecord)
            return E_FAIL;
        // A zero length reads nothing and hands an empty record to LoadBytes.
        std::vector<std::uint8_t> record(length);
        hr = ReadExactly(*stream, record.data(), length);
        if (FAILED(hr))
            return hr;
        return LoadBytes(record);
    });
}

HRESULT OleControl::Save(LPSTREAM stream, BOOL clearDirty) {
    if (stream == nullptr)
        return E_POINTER;
    return Boundary([&] {
        const std::vector<std::uint8_t> record = SavedBytes();
        const auto length = static_cast<std::uint32_t>(record.size());
        // The same little-endian length; 272 is written as 10 01 00 00.
        const std::uint8_t size[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
        HRESULT hr = WriteExactly(*stream, size, sizeof size);
        if (SUCCEEDED(hr))
            hr = WriteExactly(*stream, record.data(), length);
        // The clean record moves only when both writes succeeded and the caller asked for it.
        if (SUCCEEDED(hr) && clearDirty)
            cleanRecord_ = record;
        return hr;
    });
}

HRESULT OleControl::GetSizeMax(ULARGE_INTEGER* size) {
    if (size == nullptr)
        return E_POINTER;
    return Boundary([&] {
        // The exact size: for a 268-byte record, 4 + 268 = 272.
        size->QuadPart = 4 + SavedBytes().size();
        return S_OK;
    });
}

HRESULT OleControl::InitNew() {
    // Only one of InitNew and Load may initialise the control.
    if (initialized_)
        return E_UNEXPECTED;  // already initialised, by InitNew or Load
    initialized_ = true;
    return S_OK;
}

// --- IPersistStorage ----------------------------------------------------------------------------

HRESULT OleControl::InitNew(IStorage* storage) {
    if (storage == nullptr)
        return E_POINTER;
    // The storage form says CO_E_ALREADYINITIALIZED where the stream form says E_UNEXPECTED.
    if (initialized_)
        return CO_E_ALREADYINITIALIZED;
    initialized_ = true;
    return S_OK;
}

HRESULT OleControl::Load(IStorage* storage) {
    if (storage == nullptr)
        return E_POINTER;
    com::ComPtr<IStream> stream;
    // Opened read-only and exclusive; a storage without the stream returns the storage's own
    // error.
    const HRESULT hr = storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr))
        return hr;
    return Load(stream.get());
}

HRESULT OleControl::Save(IStorage* storage, BOOL) {
    if (storage == nullptr)
        return E_POINTER;
    com::ComPtr<IStream> stream;
    // STGM_CREATE replaces any earlier stream of the same name.
    const HRESULT hr = storage->CreateStream(kContents, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                             stream.put());
    if (FAILED(hr))
        return hr;
    // The storage is clean once the container says the save is complete.
    return Save(stream.get(), FALSE);
}

HRESULT OleControl::SaveCompleted(IStorage*) {
    return Boundary([&] {
        // Marks clean whatever storage the container passes.
        MarkClean();
        return S_OK;
    });
}

// No storage is held, so there is nothing to let go.
HRESULT OleControl::HandsOffStorage() { return S_OK; }

// --- IPersistPropertyBag -------------------------------------------------------------------------

HRESULT OleControl::Load(IPropertyBag* bag, IErrorLog* log) {
    if (bag == nullptr)
        return E_POINTER;
    return Boundary([&]() -> HRESULT {
        FormProperties loaded = control_.Properties();
        // FormProperties holds its font through a shared_ptr, so without this copy the reads below
        // would change the live font before the load has succeeded.
        loaded.Font = std::make_shared<FormFont>(*control_.Properties().Font);
        // Reads one named value as type; false when the bag does not hold it.
        HRESULT failure = S_OK;
        // After the first hard failure every later read returns false at once; vt is preset to
        // tell the bag the type wanted.
        const auto read = [&](std::string_view name, VARTYPE type, Value& value) {
            if (FAILED(failure))
                return false;
            const std::wstring wide = Wide(name);
            value.get()->vt = type;
            if (const HRESULT hr = bag->Read(wide.c_str(), value.get(), log); FAILED(hr)) {
                VariantClear(value.get());
                if (hr != E_INVALIDARG)
                    failure = hr;  // there, but not to be had as its type
                return false;      // E_INVALIDARG: not in the bag, the property keeps its value
            }
            // A bag may hand back another type; a VT_BSTR of "12" read for VT_I4 becomes 12, and a
            // value that cannot be converted stops the load.
            if (const HRESULT hr = value.As(type); FAILED(hr)) {
                failure = hr;
                return false;
            }
            return true;
        };
        // Each saved property is read according to the type of its member pointer; a font marker
        // reads the font's own named values instead.
        for (const SavedProperty& property : SavedProperties()) {
            std::visit(Overloaded{
                           [&](bool FormProperties::*m) {
                               if (Value v; read(property.name, VT_BOOL, v))
                                   loaded.*m = (*v).boolVal != VARIANT_FALSE;
                           },
                           [&](LONG FormProperties::*m) {
                               Value v;
                               if (!read(property.name, VT_I4, v))
                                   return;
                               const LONG value = (*v).lVal;
                               const EnumRange range = property.range;
                               // Equal ends mean no range; with a range of 0 to 2, a value of 3
                               // fails the load.
                               if (range.first != range.last && (value < range.first || value > range.last))
                                   failure = E_INVALIDARG;
                               else
                                   loaded.*m = value;
                           },
                           [&](OLE_COLOR FormProperties::*m) {
                               if (Value v; read(property.name, VT_UI4, v))
                                   loaded.*m = (*v).ulVal;
                           },
                           [&](std::string FormProperties::*m) {
                               if (Value v; read(property.name, VT_BSTR, v))
                                   loaded.*m = com::Utf8FromBstr((*v).bstrVal);
                           },
                           [&](FontMarker) {
                               // Each font value the bag lacks keeps its current value.
                               FormFont& font = *loaded.Font;
                               if (Value v; read(kFontName, VT_BSTR, v))
                                   font.name = com::Utf8FromBstr((*v).bstrVal);
                               if (Value v; read(kFontSize, VT_CY, v)) {
                                   // The size is held as the raw currency integer, scaled by
                                   // 10000, so 12 points is 120000; zero and negatives are
                                   // refused.
                                   if ((*v).cyVal.int64 <= 0)
                                       failure = E_INVALIDARG;
                                   else
                                       font.size = (*v).cyVal.int64;
                               }
                               if (Value v; read(kFontWeight, VT_I2, v)) {
                                   // Weights from 0 to 1000 are accepted: 700 loads, 1200 fails
                                   // the load.
                                   if ((*v).iVal < 0 || (*v).iVal > 1000)
                                       failure = E_INVALIDARG;
                                   else
                                       font.weight = (*v).iVal;
                               }
                               if (Value v; read(kFontItalic, VT_BOOL, v))
                                   font.italic = (*v).boolVal != VARIANT_FALSE;
                               if (Value v; read(kFontUnderline, VT_BOOL, v))
                                   font.underline = (*v).boolVal != VARIANT_FALSE;
                               if (Value v; read(kFontStrikethrough, VT_BOOL, v))
                                   font.strikethrough = (*v).boolVal != VARIANT_FALSE;
                               if (Value v; read(kFontCharset, VT_I2, v))
                                   font.charset = (*v).iVal;
                           },
                       },
                       property.member);
        }
        // A failed read or range check ends the load here, before anything is assigned.
        if (FAILED(failure))
            return failure;
        try {
            CheckFormProperties(loaded);
        } catch (const PropertyValueError&) {
            // A value that fails CheckFormProperties refuses the whole load as E_INVALIDARG.
            return E_INVALIDARG;
        }
        // Only now, after every check, do the live properties change.
        AssignFormProperties(control_.Properties(), loaded);
        initialized_ = true;
        MarkClean();
        ViewChanged();
        return S_OK;
    });
}

HRESULT OleControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (bag == nullptr)
        return E_POINTER;
    return Boundary([&]() -> HRESULT {
        const FormProperties& p = control_.Properties();
        HRESULT failure = S_OK;
        // Once a write fails, later ones are skipped, yet each variant is still cleared, so every
        // string made below is freed.
        const auto write = [&](std::string_view name, VARIANT& value) {
            if (SUCCEEDED(failure))
                failure = bag->Write(Wide(name).c_str(), &value);
            VariantClear(&value);
        };
        for (const SavedProperty& property : SavedProperties()) {
            VARIANT v;
            VariantInit(&v);
            std::visit(Overloaded{
                           [&](bool FormProperties::*m) {
                               v.vt = VT_BOOL;
                               v.boolVal = p.*m ? VARIANT_TRUE : VARIANT_FALSE;
                               write(property.name, v);
                           },
                           [&](LONG FormProperties::*m) {
                               v.vt = VT_I4;
                               v.lVal = p.*m;
                               write(property.name, v);
                           },
                           [&](OLE_COLOR FormProperties::*m) {
                               v.vt = VT_UI4;
                               v.ulVal = p.*m;
                               write(property.name, v);
                           },
                           [&](std::string FormProperties::*m) {
                               v.vt = VT_BSTR;
                               // release hands the string to the variant, and write's VariantClear
                               // frees it.
                               v.bstrVal = com::UniqueBstr::FromUtf8(p.*m).release();
                               write(property.name, v);
                           },
                           [&](FontMarker) {
                               const FormFont& font = *p.Font;
                               v.vt = VT_BSTR;
                               v.bstrVal = com::UniqueBstr::FromUtf8(font.name).release();
                               write(kFontName, v);
                               // VariantClear in write leaves the variant VT_EMPTY, so each reuse
                               // sets vt again.
                               v.vt = VT_CY;
                               v.cyVal.int64 = font.size;
                               write(kFontSize, v);
                               v.vt = VT_I2;
                               v.iVal = font.weight;
                               write(kFontWeight, v);
                               v.vt = VT_BOOL;
                               v.boolVal = font.italic ? VARIANT_TRUE : VARIANT_FALSE;
                               write(kFontItalic, v);
                               v.vt = VT_BOOL;
                               v.boolVal = font.underline ? VARIANT_TRUE : VARIANT_FALSE;
                               write(kFontUnderline, v);
                               v.vt = VT_BOOL;
                               v.boolVal = font.strikethrough ? VARIANT_TRUE : VARIANT_FALSE;
                               write(kFontStrikethrough, v);
                               v.vt = VT_I2;
                               v.iVal = font.charset;
                               write(kFontCharset, v);
                           },
                       },
                       property.member);
        }
        // The third flag is ignored; the control goes clean only when every write succeeded and
        // the caller asked.
        if (SUCCEEDED(failure) && clearDirty)
            MarkClean();
        return failure;
    });
}

}  // namespace tamsel::control::activex
