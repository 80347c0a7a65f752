// The small text helpers of the GIS commands: fields, numbers, the tools' output.
#include "gis/extract_field.h"
#include "gis/get_altitude.h"
#include "gis/get_shape_admin_area.h"
#include "gis/number_format.h"
#include "gis/text_trim.h"
#include "gis/tool_probes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tamsel::gis {
namespace {

TEST(ExtractField, CutsTheNumberedFieldAtAnySeparatorOfTheSet) {
    struct Case {
        int field;
        const char* text;
        const char* separators;
        const char* expected;
    };
    const Case cases[] = {
        {2, "a=b=c", "=", "b"},
        {1, "a=b=c", "=", "a"},
        {3, "a=b=c", "=", "c"},
        {2, "a==c", "=", ""},
        {3, "a=b", "=", ""},
        {1, "=b", "=", ""},
        {0, "a=b", "=", ""},
        {-1, "a=b", "=", ""},
        {1, "", "=", ""},
        {1, "abc", "=", "abc"},
        {2, "  aa_key (String) = 1234", "=", " 1234"},
        {2, "  aa_key (String) = A=B", "=", " A"},
        {3, "a;b,c;d", ";,", "c"},
        {2, "x\xC3\xA4y\xC3\xA4z", "\xE4", "y"},  // ä (code 228) is in the set: it separates
        {2, "a\xC0\xBD" "b=c", "=", "c"},       // an overlong "=" is no separator
        {1, "a\xC0\xBD" "b=c", "=\xC0", "a"},  // but its first byte stands for itself
        {1, "x\xE2\x82\xACy", "\x80", "x\xE2\x82\xACy"},  // € (code 8364) never separates
        {1, "x\xC3\xA4y", "\xC3", "x\xC3\xA4y"},  // a byte of a UTF-8 sequence is no character
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractField(c.field, c.text, Separators(c.separators)), c.expected)
            << c.field << " of " << c.text;
}

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(Trim("  412\r\n"), "412");
    EXPECT_EQ(Trim("\t a b \x01"), "a b");
    EXPECT_EQ(Trim(" \r\n "), "");
    EXPECT_EQ(Trim("Höhe "), "Höhe");
}

TEST(FormatCoordinate, GivesFifteenSignificantDigitsInTheGeneralFormat) {
    const std::pair<double, const char*> cases[] = {
        {49.35, "49.35"},
        {6.75, "6.75"},
        {7.0, "7"},
        {-7.5, "-7.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {-1000.0, "-1000"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {49.123456789012345, "49.1234567890123"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.000001, "1E-6"},
        {-0.0000015, "-1.5E-6"},
        {1.23456789e-10, "1.23456789E-10"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {-2.5e20, "-2.5E20"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatCoordinate(value), expected) << value;
    const TLatLong point = MakeLatLong(49.35, 6.75);
    EXPECT_EQ(point.Lat, "49.35");
    EXPECT_EQ(point.Long, "6.75");
}

TEST(PlainDecimal, WritesScientificNotationOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"1E-6", "0.000001"}, {"-1.5E-6", "-0.0000015"}, {"1.23456789E-10", "0.000000000123456789"},
        {"1E15", "1000000000000000"}, {"2.5E1", "25"}, {"49.35", "49.35"}, {"7", "7"}, {"NAN", "NAN"},
        {"-INF", "-INF"}, {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PlainDecimal(text), expected) << text;
}

TEST(PrintsUsage, LooksForTheUsageTextAtTheStartOfAnyLine) {
    const std::pair<const char*, bool> cases[] = {
        {"Usage: gdalinfo [--help-general]\r\n", true},
        {"\r\nFAILURE: No datasource specified.\r\nUsage: gdalinfo [--help-general]\r\n", true},
        {"\nUsage: ogrinfo", true},
        {"usage: gdalinfo\r\n", false},
        {" Usage: gdalinfo\r\n", false},
        {"FAILURE: Usage: nothing\r\n", false},
        {"'gdalinfo' is not recognized as an internal or external command\r\n", false},
        {"", false},
    };
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(PrintsUsage(output), expected) << output;
}

TEST(AltitudeQuery, BuildsTheCommandWithLongitudeFirst) {
    EXPECT_EQ(AltitudeCommand({"49.35", "6.75"}, R"(D:\dem.tif)"),
              R"("gdallocationinfo -valonly -wgs84 "D:\dem.tif" 6.75 49.35")");
    EXPECT_EQ(AltitudeCommand({"49", "7"}, R"(C:\Höhe & Co\dem.tif)"),
              R"("gdallocationinfo -valonly -wgs84 "C:\Höhe & Co\dem.tif" 7 49")");
}

TEST(AltitudeQuery, TakesOnlyWholeNumbersOfThe32BitRange) {
    const std::pair<const char*, bool> cases[] = {
        {"412", true},          {"-3", true},          {"+7", true},          {"0", true},
        {"007", true},          {"2147483647", true},  {"-2147483648", true}, {"2147483648", false},
        {"-2147483649", false}, {"412.5", false},      {"412\r\n412", false}, {"", false},
        {"-", false},           {"1e3", false},        {"$1A", false},        {" 412", false},
        {"99999999999999999999999", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsWholeNumber(text), expected) << text;
}

TEST(AltitudeQuery, ReadsTheFirstBandsNoDataValue) {
    EXPECT_EQ(FirstBandNoData("Band 1 Block=4x3 Type=Int32\r\n  NoData Value=-9999\r\nBand 2\r\n  NoData Value=5\r\n"),
              -9999.0);
    EXPECT_EQ(FirstBandNoData("  NoData Value=-3.4028234663852886e+38\r\n"), -3.4028234663852886e+38);
    EXPECT_TRUE(std::isnan(FirstBandNoData("  NoData Value=nan\r\n").value()));
    EXPECT_FALSE(FirstBandNoData("Band 1 Block=4x3 Type=Int32, ColorInterp=Gray\r\n").has_value());
    EXPECT_FALSE(FirstBandNoData("").has_value());
}

// The layer name in double quotes for OGR's SQL, each quote written twice inside the quoted
// -sql argument; a double quote of the name (a POSIX file name may hold one) escaped for OGR.
TEST(AdminAreaQuery, QuotesTheLayerNameForOgrsSqlInsideTheQuotedArgument) {
    EXPECT_EQ(QuotedLayerName("Gemeinden Bayern"), R"(""Gemeinden Bayern"")");
    EXPECT_EQ(QuotedLayerName("O'Brien"), R"(""O'Brien"")");
    EXPECT_EQ(QuotedLayerName("-minus"), R"(""-minus"")");
    EXPECT_EQ(QuotedLayerName("Höhe"), R"(""Höhe"")");
    EXPECT_EQ(QuotedLayerName(R"(a"b)"), R"(""a\\""b"")");
}

TEST(AdminAreaQuery, BuildsTheRectangleAndTheCommand) {
    struct Case {
        TLatLong point;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {{"49.35", "6.75"}, R"(D:\gis\gemeinden.shp)",
         R"("ogrinfo -ro -q -geom=NO -spat 6.75 49.35 6.751 49.351 "D:\gis\gemeinden.shp" -sql "SELECT item_name, aa_key from ""gemeinden"""")"},
        {{"49.35", "7"}, R"(C:\a.b\kreise.v2.shp)",
         R"("ogrinfo -ro -q -geom=NO -spat 7.0 49.35 7.01 49.351 "C:\a.b\kreise.v2.shp" -sql "SELECT item_name, aa_key from ""kreise.v2"""")"},
        {{"49.35", "-7.5"}, "/data/x.shp",
         R"("ogrinfo -ro -q -geom=NO -spat -7.5 49.35 -7.51 49.351 "/data/x.shp" -sql "SELECT item_name, aa_key from ""x"""")"},
        {{"-1000", "-1000"}, R"(C:\g.shp)",
         R"("ogrinfo -ro -q -geom=NO -spat -1000.0 -1000.0 -1000.01 -1000.01 "C:\g.shp" -sql "SELECT item_name, aa_key from ""g"""")"},
        {{"1E-6", "0.5"}, R"(C:\g.shp)",
         R"("ogrinfo -ro -q -geom=NO -spat 0.5 0.000001 0.51 0.0000011 "C:\g.shp" -sql "SELECT item_name, aa_key from ""g"""")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdminAreaCommand(c.point, c.path), c.expected);
    EXPECT_EQ(LayerName("gemeinden"), "gemeinden");
    EXPECT_EQ(LayerName(R"(C:\gis\Gemeinden Bayern.shp)"), "Gemeinden Bayern");
    EXPECT_EQ(LayerName(R"(C:gemeinden.shp)"), "gemeinden");
}

TEST(AdminAreaQuery, SplitsTheOutputIntoTrimmedItemsAsAQuotedListReadsIt) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a\r\n\r\nb \"c\" d\r\n", {"a", "", "b", "c\"", "d\"", ""}},
        {"", {""}},
        {"\r\n", {"", ""}},
        {"  aa_key (String) = K1\r\n", {"aa_key (String) = K1", ""}},
        {"x \"\"y\"\" z", {"x \"y\" z"}},
        {"no line end", {"no line end"}},
        // a quote at the end of a line closes nothing in the next one
        {"a\"\r\nb", {"a\"", "b"}},
        {"a\" \r\nb c", {"a", "", "b c"}},
    };
    for (const auto& [output, items] : cases)
        EXPECT_EQ(SplitOutputItems(output), items) << output;
}

}  // namespace
}  // namespace tamsel::gis

namespace tamsel::gis {
namespace {

TEST(AdminAreaQuery, FindsTheKeyOfTheFirstFeatureInTheToolsOutput) {
    const char* feature = "\r\nLayer name: g\r\nOGRFeature(g):0\r\n  item_name (String) = Nordheim\r\n"
                          "  aa_key (String) = AREA000000000001\r\n\r\n";
    const std::pair<std::string, const char*> cases[] = {
        {feature, "AREA000000000001"},
        {std::string(feature) + "OGRFeature(g):1\r\n  item_name (String) = Sued\r\n  aa_key (String) = AREA2\r\n",
         "AREA000000000001"},
        {"Warning 1: a warning first\r\n" + std::string(feature), "AREA000000000001"},
        {"\r\nLayer name: g\r\n", ""},
        {"", ""},
        {"OGRFeature(g):0\r\n  item_name (String) = x\r\n  aa_key (String) = \r\n", ""},
        // the first polygon's empty key is its answer: no reading on into the next polygon's
        {"OGRFeature(g):0\r\n  aa_key (String) = \r\nOGRFeature(g):1\r\n  aa_key (String) = K2\r\n", ""},
        // GDAL prints an unset field as "(null)": no key, as an empty value
        {"OGRFeature(g):0\r\n  item_name (String) = x\r\n  aa_key (String) = (null)\r\n", ""},
        {"OGRFeature(g):0\r\n  aa_key (Integer) = (null)\r\n", ""},
        {"OGRFeature(g):0\r\n  item_name (String) = Dorf \"am\" See\r\n  aa_key (String) = K'1\r\n", "K'1"},
        // the whole value is the key, "=" and all
        {"OGRFeature(g):0\r\n  aa_key (String) = A=B\r\n", "A=B"},
        {"OGRFeature(g):0\r\n  aa_key (Integer) = 4711\r\n", "4711"},
        // an area name ending in a quote leaves the key line as it is
        {"OGRFeature(g):0\r\n  item_name (String) = Gemeinde \"Am See\"\r\n  aa_key (String) = K2\r\n", "K2"},
        {"OGRFeature(g):0\r\n  item_name (String) = Dorf \"\r\n  aa_key (String) = K3\r\n", "K3"},
        // a quote inside the value ends the line's item at it, as the list reading does
        {"OGRFeature(g):0\r\n  aa_key (String) = AB\"C\r\n", "AB"},
    };
    for (const auto& [output, key] : cases)
        EXPECT_EQ(AreaKeyInItems(SplitOutputItems(output)), key) << output;
}

// Names and values that mention aa_key, as ogrinfo prints them for a point in a polygon: only
// the field line of aa_key holds the key. Reading the first line that mentions aa_key took the
// empty text after "Layer name: gemeinden_aa_key", or "1" out of an area named "Dorf aa_key=1".
TEST(AdminAreaQuery, TakesTheKeyFromTheFieldLineWhateverTheNamesAround) {
    struct Case {
        const char* shapefile;
        const char* itemName;
        const char* areaKey;
        const char* expected;
    };
    const Case cases[] = {
        {"gemeinden_aa_key.shp", "Neumünster", "AREA000000000001", "AREA000000000001"},
        {"AA_KEY Gebiete.shp", "Nordheim", "AREA000000000002", "AREA000000000002"},
        {"aa_key.shp", "aa_key", "K3", "K3"},
        {"gemeinden.shp", "Dorf aa_key=1", "K4", "K4"},
        {"gemeinden.shp", "aa_key (String) = FALSCH", "K5", "K5"},
        {"aa_key_gemeinden.shp", "x", "aa_key=6", "aa_key=6"},
        {"gemeinden_aa_key.shp", "x", "(null)", ""},
    };
    for (const Case& c : cases) {
        const std::string layer = LayerName(c.shapefile);
        const std::string output = "\r\nLayer name: " + layer + "\r\nOGRFeature(" + layer +
                                   "):0\r\n  item_name (String) = " + c.itemName +
                                   "\r\n  aa_key (String) = " + c.areaKey + "\r\n\r\n";
        EXPECT_EQ(AreaKeyInItems(SplitOutputItems(output)), c.expected) << output;
    }
    // A layer so named with no feature at the point: no key, as for any other layer.
    EXPECT_EQ(AreaKeyInItems(SplitOutputItems("\r\nLayer name: gemeinden_aa_key\r\n\r\n")), "");
}

}  // namespace
}  // namespace tamsel::gis
