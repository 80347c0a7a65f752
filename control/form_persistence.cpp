/*
 * Saves form properties as a little-endian binary record and loads one back with checks. The
 * SavedProperties table drives both directions. Each entry's member is a variant, and the
 * alternative it holds, picked by std::visit through Overloaded, chooses the tag and encoding that
 * Writer writes and Reader expects. LoadFormRecord applies a record to a copy of the current
 * properties that has its own font, validates the whole result and returns it.
 * AssignFormProperties then commits it while keeping the target's shared font object.
 */
#include "control/form_persistence.h"

#include "control/property_rules.h"

#include <cstring>
#include <limits>

namespace tamsel::control {
namespace {

using P = FormProperties;
// A record begins with these four bytes, then the version and property count as U16. Each property
// follows as its DISPID in a U32, a Tag byte and the value.
constexpr std::uint8_t kMagic[4] = {'T', 'Q', 'V', '2'};
// The kinds of value in a record.
enum Tag : std::uint8_t { kBool = 1, kLong = 2, kColor = 3, kText = 4, kFont = 5 };
// Longer texts than this are not a form property a person typed.
constexpr std::uint32_t kMaxText = kMaxPropertyText;

// Appends to out. Unsigned writes the low byte first, so U16(0x1234) adds 34 12 and U32(1) adds 01
// 00 00 00.
class Writer {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    void U8(std::uint8_t v) { out.push_back(v); }
    void U16(std::uint16_t v) { Unsigned(v, 2); }
    void U32(std::uint32_t v) { Unsigned(v, 4); }
    void U64(std::uint64_t v) { Unsigned(v, 8); }
    void Text(const std::string& text) {
        // A text is its byte count as a U32 followed by the bytes, with no terminator.
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    std::vector<std::uint8_t> out;

private:
    void Unsigned(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads forward from pos_ over bytes it does not own. Every read calls Need first, so pos_ never
// passes the end, and a short record throws Truncated instead of reading past it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    // Only 0 and 1 are flags; a byte of 2, for example, is Corrupt.
    bool Flag() {
        const std::uint8_t v = U8();
        if (v > 1)
            throw FormRecordError(FormRecordError::Kind::Corrupt, "Flag value out of range");
        return v == 1;
    }
    std::string Text() {
        const std::uint32_t size = U32();
        // The length is checked against kMaxText before Need, so a huge length in a damaged record
        // is Corrupt, not Truncated. The bytes are taken as they are, without checking their
        // encoding.
        if (size > kMaxText)
            throw FormRecordError(FormRecordError::Kind::Corrupt, "Text too long");
        Need(size);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
        pos_ += size;
        return text;
    }
    void Magic() {
        Need(sizeof kMagic);
        if (std::memcmp(bytes_.data() + pos_, kMagic, sizeof kMagic) != 0)
            throw FormRecordError(FormRecordError::Kind::Corrupt, "Not a Quirlet_V2 record");
        pos_ += sizeof kMagic;
    }
    std::size_t Position() const { return pos_; }

private:
    void Need(std::size_t size) const {
        // pos_ is never more than bytes_.size(), so this subtraction cannot wrap.
        if (bytes_.size() - pos_ < size)
            throw FormRecordError(FormRecordError::Kind::Truncated, "Record ends early");
    }
    std::uint64_t Unsigned(int size) {
        Need(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<std::uint64_t>(bytes_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Combines the lambdas given to std::visit into one visitor with one overload per member type.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments by itself.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Font layout: name text, size as U64, weight as U16, then italic, underline and strikethrough as
// one byte each, then charset as U16. Signed values are stored as their two's-complement bits.
void WriteFont(Writer& w, const FormFont& font) {
    w.Text(font.name);
    w.U64(static_cast<std::uint64_t>(font.size));
    w.U16(static_cast<std::uint16_t>(font.weight));
    w.U8(font.italic);
    w.U8(font.underline);
    w.U8(font.strikethrough);
    w.U16(static_cast<std::uint16_t>(font.charset));
}

FormFont ReadFont(Reader& r) {
    FormFont font;
    font.name = r.Text();
    font.size = static_cast<std::int64_t>(r.U64());
    font.weight = static_cast<SHORT>(r.U16());
    font.italic = r.Flag();
    font.underline = r.Flag();
    font.strikethrough = r.Flag();
    font.charset = static_cast<SHORT>(r.U16());
    // Size must be positive and weight within 0 to 1000; charset is not range-checked.
    if (font.size <= 0 || font.weight < 0 || font.weight > 1000)
        throw FormRecordError(FormRecordError::Kind::Corrupt, "Font out of range");
    return font;
}

}  // namespace

// Built once, on the first call. On load an entry is found by dispid, so dispids must stay unique
// and unchanged, while names serve only in error messages here. An entry whose range has equal
// first and last is not range-checked.
const std::vector<SavedProperty>& SavedProperties() {
    static const std::vector<SavedProperty> properties = {
        {"Visible", 201, &P::Visible, {}},
        {"AutoScroll", 202, &P::AutoScroll, {}},
        {"AutoSize", 203, &P::AutoSize, {}},
        {"AxBorderStyle", 204, &P::AxBorderStyle, {afbNone, afbRaised}},
        {"Caption", -518, &P::Caption, {}},
        {"Color", -501, &P::Color, {}},
        {"Font", -512, FontMarker{}, {}},
        {"KeyPreview", 205, &P::KeyPreview, {}},
        {"PixelsPerInch", 206, &P::PixelsPerInch, {}},
        {"PrintScale", 207, &P::PrintScale, {poNone, poPrintToFit}},
        {"Scaled", 208, &P::Scaled, {}},
        {"DropTarget", 210, &P::DropTarget, {}},
        {"HelpFile", 211, &P::HelpFile, {}},
        {"PopupMode", 212, &P::PopupMode, {pmNone, pmExplicit}},
        {"ScreenSnap", 213, &P::ScreenSnap, {}},
        {"SnapBuffer", 214, &P::SnapBuffer, {}},
        {"DockSite", 215, &P::DockSite, {}},
        {"DoubleBuffered", 216, &P::DoubleBuffered, {}},
        {"ParentDoubleBuffered", 220, &P::ParentDoubleBuffered, {}},
        {"UseDockManager", 221, &P::UseDockManager, {}},
        {"Enabled", -514, &P::Enabled, {}},
        {"AlignWithMargins", 226, &P::AlignWithMargins, {}},
        {"ParentCustomHint", 227, &P::ParentCustomHint, {}},
    };
    return properties;
}

std::vector<std::uint8_t> SaveFormRecord(const FormProperties& p) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(kFormRecordVersion);
    // Every table entry is written, in table order, with the count in front. Negative dispids such
    // as -518 are written as their 32-bit pattern and cast back on load.
    w.U16(static_cast<std::uint16_t>(SavedProperties().size()));
    for (const SavedProperty& property : SavedProperties()) {
        w.U32(static_cast<std::uint32_t>(property.dispid));
        std::visit(Overloaded{
                       [&](bool P::*m) { w.U8(kBool), w.U8(p.*m ? 1 : 0); },
                       [&](LONG P::*m) { w.U8(kLong), w.U32(static_cast<std::uint32_t>(p.*m)); },
                       [&](OLE_COLOR P::*m) { w.U8(kColor), w.U32(static_cast<std::uint32_t>(p.*m)); },
                       [&](std::string P::*m) { w.U8(kText), w.Text(p.*m); },
                       [&](FontMarker) { w.U8(kFont), WriteFont(w, *p.Font); },
                   },
                   property.member);
    }
    return std::move(w.out);
}

// A version newer than kFormRecordVersion is FutureVersion, and version 0 is Corrupt. Properties
// missing from the record keep current's values, and a dispid given twice takes its last value.
// Bytes after the last property are not read; used reports how many were.
FormProperties LoadFormRecord(std::span<const std::uint8_t> bytes, const FormProperties& current, std::size_t* used) {
    using Kind = FormRecordError::Kind;
    Reader r(bytes);
    r.Magic();
    const std::uint16_t version = r.U16();
    if (version > kFormRecordVersion)
        throw FormRecordError(Kind::FutureVersion, "Record of version " + std::to_string(version));
    if (version == 0)
        throw FormRecordError(Kind::Corrupt, "Record of version 0");
    const std::uint16_t count = r.U16();

    FormProperties loaded = current;
    // The font is copied into a new FormFont, so reading into loaded.Font leaves the current
    // form's font object unchanged if loading throws.
    loaded.Font = std::make_shared<FormFont>(*current.Font);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto dispid = static_cast<DISPID>(r.U32());
        const std::uint8_t tag = r.U8();
        const SavedProperty* property = nullptr;
        for (const SavedProperty& candidate : SavedProperties()) {
            if (candidate.dispid == dispid)
                property = &candidate;
        }
        if (property == nullptr)
            throw FormRecordError(Kind::Corrupt, "Unknown property " + std::to_string(dispid));
        const auto expect = [&](std::uint8_t wanted) {
            if (tag != wanted)
                throw FormRecordError(Kind::Corrupt, "Wrong kind of value for " + std::string(property->name));
        };
        std::visit(Overloaded{
                       [&](bool P::*m) { expect(kBool), loaded.*m = r.Flag(); },
                       [&](LONG P::*m) {
                           expect(kLong);
                           // A LONG travels as its 32-bit pattern, so 0xFFFFFFFF comes back as -1
                           // before the range check. An AxBorderStyle outside afbNone to afbRaised
                           // is Corrupt.
                           const auto value = static_cast<LONG>(static_cast<std::int32_t>(r.U32()));
                           const EnumRange range = property->range;
                           if (range.first != range.last && (value < range.first || value > range.last))
                               throw FormRecordError(Kind::Corrupt, std::string(property->name) + " out of range");
                           loaded.*m = value;
                       },
                       [&](OLE_COLOR P::*m) { expect(kColor), loaded.*m = r.U32(); },
                       [&](std::string P::*m) { expect(kText), loaded.*m = r.Text(); },
                       [&](FontMarker) { expect(kFont), *loaded.Font = ReadFont(r); },
                   },
                   property->member);
    }
    // Each value has passed its own read. CheckFormProperties then judges the whole set, and its
    // PropertyValueError becomes Corrupt.
    try {
        CheckFormProperties(loaded);
    } catch (const PropertyValueError& error) {
        throw FormRecordError(Kind::Corrupt, error.what());
    }
    // For version 1 records, Visible is set true after the check, whatever the record held.
    if (version < 2)
        loaded.Visible = true;
    if (used != nullptr)
        *used = r.Position();
    return loaded;
}

void AssignFormProperties(FormProperties& target, const FormProperties& loaded) {
    // target.Font may be shared with font objects. The loaded font is copied into that same
    // FormFont, every other property is then copied and the pointer restored, so holders of the
    // old pointer see the new font.
    const std::shared_ptr<FormFont> font = target.Font;
    *font = *loaded.Font;
    target = loaded;
    target.Font = font;
}

FormProperties DesignProperties() { return FormProperties{}; }

}  // namespace tamsel::control
