// The saved record of the form's properties: what goes in comes out, and a record that is
// cut short, of a later version or damaged is refused whole, leaving the properties alone.
#include "control/form_persistence.h"

#include <gtest/gtest.h>

#include <random>

namespace tamsel::test {
namespace {

using control::FormProperties;
using control::FormRecordError;
using Kind = FormRecordError::Kind;

// Properties that differ from the defaults in many fields, a non-ASCII caption among them, so a
// round trip that dropped or altered any of them shows in the comparisons.
FormProperties Changed() {
    FormProperties p;
    p.Visible = true;
    p.Caption = "Feldbuch Süd";
    p.Color = 0x00123456;
    p.AxBorderStyle = afbSunken;
    p.PrintScale = poPrintToFit;
    p.PopupMode = pmAuto;
    p.SnapBuffer = 3;
    p.HelpFile = "C:\\Hilfe\\tamsel.chm";
    p.Enabled = false;
    p.Font->name = "Arial";
    p.Font->size = 12 * control::FormFont::kSizeUnit + 5000;
    p.Font->SetBold(true);
    p.Font->strikethrough = true;
    p.Font->charset = 238;
    return p;
}

// Returns the kind of the FormRecordError the load throws. A record that loads is a test failure;
// Corrupt is returned then only so the function has a value.
Kind KindOfLoad(const std::vector<std::uint8_t>& bytes, const FormProperties& current) {
    try {
        control::LoadFormRecord(bytes, current);
    } catch (const FormRecordError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the record loaded";
    return Kind::Corrupt;
}

TEST(FormRecord, SavedPropertiesComeBack) {
    const FormProperties changed = Changed();
    const auto bytes = control::SaveFormRecord(changed);
    std::size_t used = 0;
    const FormProperties loaded = control::LoadFormRecord(bytes, FormProperties{}, &used);
    // The load consumed the whole record, with no trailing bytes left unread.
    EXPECT_EQ(used, bytes.size());
    // Saving the loaded properties reproduces the same bytes, so the encoding loses nothing on the
    // way back.
    EXPECT_EQ(control::SaveFormRecord(loaded), bytes);
    EXPECT_EQ(loaded.Caption, "Feldbuch Süd");
    EXPECT_EQ(loaded.Color, 0x00123456u);
    EXPECT_EQ(loaded.SnapBuffer, 3);
    EXPECT_FALSE(loaded.Enabled);
    EXPECT_EQ(loaded.Font->name, "Arial");
    EXPECT_TRUE(loaded.Font->Bold());
    EXPECT_EQ(loaded.Font->charset, 238);
    // The loaded font is a copy: the current properties' font is not touched by loading.
    FormProperties current;
    control::LoadFormRecord(bytes, current);
    // Tahoma here is the default font name of a fresh FormProperties, left as it was.
    EXPECT_EQ(current.Font->name, "Tahoma");
}

TEST(FormRecord, EveryPropertyWithAPutIsSavedOnce) {
    std::vector<std::string_view> names;
    for (const auto& p : control::SavedProperties())
        names.push_back(p.name);
    // 23 saved properties: the read-only ones must be absent and each property with a put must
    // appear exactly once.
    EXPECT_EQ(names.size(), 23u);
    for (const char* readOnly : {"Active", "AlignDisabled", "MouseInClient", "VisibleDockClientCount", "ExplicitLeft"})
        EXPECT_EQ(std::count(names.begin(), names.end(), readOnly), 0) << readOnly;
    for (const char* put : {"Visible", "Caption", "Font", "ParentCustomHint", "HelpFile"})
        EXPECT_EQ(std::count(names.begin(), names.end(), put), 1) << put;
}

TEST(FormRecord, EveryShorterRecordIsTruncated) {
    const auto bytes = control::SaveFormRecord(Changed());
    // Every prefix, from empty to one byte short, must fail as Truncated rather than load partly
    // or count as Corrupt.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_EQ(KindOfLoad(cut, FormProperties{}), Kind::Truncated) << length;
    }
}

TEST(FormRecord, DamagedAndLaterRecordsAreRefused) {
    // A record of defaults. The first properties are flags, each taking dispid(4) tag(1) value(1)
    // = 6 bytes, so the first value sits at 13 and the fourth property's value at 8 + 3*6 + 5 =
    // 31.
    const auto bytes = control::SaveFormRecord(FormProperties{});
    // magic(4) version(2) count(2), then per property: dispid(4) tag(1) value
    const struct {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        Kind kind;
    } cases[] = {
        {"not our magic", 0, 'X', Kind::Corrupt},
        {"version 3", 4, 3, Kind::FutureVersion},
        {"version 0", 4, 0, Kind::Corrupt},
        {"an unknown property", 8, 0x77, Kind::Corrupt},
        {"a flag of 2", 13, 2, Kind::Corrupt},
        {"a text where a flag belongs", 12, 4, Kind::Corrupt},
        {"border style 9", 8 + 3 * 6 + 5, 9, Kind::Corrupt},  // the fourth property, AxBorderStyle
        {"more properties than there are", 6, 40, Kind::Truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged = bytes;
        // Each case damages one byte of a fresh copy, so the cases never combine.
        damaged[c.offset] = c.value;
        EXPECT_EQ(KindOfLoad(damaged, FormProperties{}), c.kind);
    }
}

// Builds that wrote version 1 showed the window in place whatever Visible said, and saved
// false by default: such a record loads as shown. From version 2 on, false stays false.
TEST(FormRecord, VisibleOfAnOlderRecordLoadsAsShown) {
    FormProperties hidden;
    hidden.Visible = false;
    auto bytes = control::SaveFormRecord(hidden);
    EXPECT_FALSE(control::LoadFormRecord(bytes, FormProperties{}).Visible);
    // Offset 4 is where the version is read, as the version cases above show; writing 1 makes the
    // record a version 1 record.
    bytes[4] = 1;
    EXPECT_TRUE(control::LoadFormRecord(bytes, FormProperties{}).Visible);
    FormProperties shown;
    shown.Visible = true;
    bytes = control::SaveFormRecord(shown);
    bytes[4] = 1;
    EXPECT_TRUE(control::LoadFormRecord(bytes, FormProperties{}).Visible);
}

// A record holds what a put may set, no more: one with a value no put takes (written by
// another program, or by an older build that took it) is refused whole.
TEST(FormRecord, ValuesOutsideThePropertiesRulesAreRefused) {
    const struct {
        const char* what;
        void (*change)(FormProperties&);
    } cases[] = {
        {"a negative snap buffer", [](FormProperties& p) { p.SnapBuffer = -3; }},
        {"a huge snap buffer", [](FormProperties& p) { p.SnapBuffer = 2147483647; }},
        {"no pixels per inch", [](FormProperties& p) { p.PixelsPerInch = 0; }},
        {"negative pixels per inch", [](FormProperties& p) { p.PixelsPerInch = -96; }},
        {"no OLE colour", [](FormProperties& p) { p.Color = 0xFF000000u; }},
        {"a system colour beyond the last", [](FormProperties& p) { p.Color = 0x80000020u; }},
        {"the system colour after the last (31)", [](FormProperties& p) { p.Color = 0x8000001Fu; }},
        {"a palette index above 16 bits", [](FormProperties& p) { p.Color = 0x01010000u; }},
        {"a caption beyond a megabyte", [](FormProperties& p) { p.Caption.assign((1u << 20) + 1, 'x'); }},
        {"a font name longer than a face name", [](FormProperties& p) { p.Font->name.assign(32, 'A'); }},
        {"a font of a million points", [](FormProperties& p) { p.Font->size = 1000000 * control::FormFont::kSizeUnit; }},
        {"a font of size 0", [](FormProperties& p) { p.Font->size = 0; }},
        {"a charset beyond a byte", [](FormProperties& p) { p.Font->charset = 256; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from Changed() so that only the one value under test breaks a rule.
        // SaveFormRecord writes that value without refusing it, and only loading rejects it.
        FormProperties p = Changed();
        c.change(p);
        const FormProperties current;
        EXPECT_EQ(KindOfLoad(control::SaveFormRecord(p), current), Kind::Corrupt);
    }
}

// The last value each rule takes loads as saved.
TEST(FormRecord, ValuesAtTheEdgeOfThePropertiesRulesLoad) {
    const struct {
        const char* what;
        void (*change)(FormProperties&);
    } cases[] = {
        {"the last system colour (30, COLOR_MENUBAR)", [](FormProperties& p) { p.Color = 0x8000001Eu; }},
        {"the last palette index of 16 bits", [](FormProperties& p) { p.Color = 0x0100FFFFu; }},
        {"the smallest font size", [](FormProperties& p) { p.Font->size = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormProperties p = Changed();
        c.change(p);
        const auto bytes = control::SaveFormRecord(p);
        // EXPECT_NO_THROW reports a refused record as a failure of that case instead of ending the
        // test.
        EXPECT_NO_THROW(EXPECT_EQ(control::SaveFormRecord(control::LoadFormRecord(bytes, FormProperties{})), bytes));
    }
}

TEST(FormRecord, DamagedAnywhereTheRecordLoadsOrIsRefusedNeverWorse) {
    const auto bytes = control::SaveFormRecord(Changed());
    // A fixed seed produces the same 5000 damaged records on every run, so any failure reproduces.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<std::size_t> offset(0, bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 4);
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::uint8_t> damaged = bytes;
        // Between one and four random bytes are overwritten each round; the same offset may be hit
        // twice.
        for (int n = count(random); n > 0; --n)
            damaged[offset(random)] = static_cast<std::uint8_t>(byte(random));
        // Only FormRecordError is caught, so any other exception escaping the load fails the test.
        try {
            const FormProperties loaded = control::LoadFormRecord(damaged, FormProperties{});
            // What loads is a valid set: saved again, it loads again to the same.
            EXPECT_EQ(control::SaveFormRecord(control::LoadFormRecord(control::SaveFormRecord(loaded), FormProperties{})),
                      control::SaveFormRecord(loaded));
        } catch (const FormRecordError&) {
        }
    }
}

TEST(FormRecord, AssignedPropertiesKeepTheFontObjectTheFormHandedOut) {
    FormProperties form;
    const auto handedOut = form.Font;
    control::AssignFormProperties(form, Changed());
    // AssignFormProperties copies into the existing font object rather than replacing it, so a
    // font pointer the form handed out earlier sees the assigned values.
    EXPECT_EQ(form.Font, handedOut);
    EXPECT_EQ(handedOut->name, "Arial");
    EXPECT_EQ(form.Caption, "Feldbuch Süd");
}

}  // namespace
}  // namespace tamsel::test
