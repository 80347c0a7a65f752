/*
 * Builds the two case tables declared in the corpus header. Each elevation model starts as ESRI
 * ASCII grid text on one fixed 4 x 4 layout, and each area file starts as GeoJSON text. FromGrid
 * and ShapefileFrom turn that text into write, convert and delete steps, and Then appends more
 * steps such as warping, cutting or writing sidecar files. Each case pairs its steps with the
 * points to query, their expected outcomes and the setup check's message. Both tables are
 * function-local statics: they are built on the first call and returned by reference on every
 * later call.
 */
#include "tests/gis/corpus/gis_corpus.h"

namespace tamsel::corpus {
namespace {

// 4 x 4 cells of 0.05 degree from 6.70 east and 49.40 north. The cell in the first row and
// first column holds the model's typical value; the second cell of that row is NoData where the
// model has NoData. Cell centres: column c at 6.725 + 0.05 c east, row r at 49.375 - 0.05 r north.
const char* const kHeader = "ncols 4\nnrows 4\nxllcorner 6.70\nyllcorner 49.20\ncellsize 0.05\n";

// Whole metres, NoData -9999.
const std::string kMetres = std::string(kHeader) +
                            "NODATA_value -9999\n"
                            "412 -9999 415 500\n300 250 0 -3\n100 200 300 400\n770 771 772 773\n";
// Decimal metres, no NoData.
const std::string kDecimals = std::string(kHeader) +
                              "770.385 770.5 -3.25 412.75\n300.5 250.5 0.5 -2.5\n"
                              "100.25 200.25 300.25 400.25\n770.75 771.75 772.75 773.75\n";
// Centimetres of whole metres, NoData -9999.
const std::string kCentimetres = std::string(kHeader) +
                                 "NODATA_value -9999\n"
                                 "77000 -9999 41500 50000\n30000 25000 0 -300\n"
                                 "10000 20000 30000 40000\n77100 77200 77300 77400\n";
// Centimetres with centimetres.
const std::string kCentimetreFractions = std::string(kHeader) +
                                         "NODATA_value -9999\n"
                                         "77050 -9999 41525 50001\n30010 25020 -1 -350\n"
                                         "10005 20005 30005 40005\n77105 77205 77305 77405\n";
// Decimetres above 100 m (scale 0.1, offset 100): 6700 is 770 m.
const std::string kDecimetres = std::string(kHeader) +
                                "NODATA_value -9999\n"
                                "6700 -9999 3150 4000\n2000 1500 -1000 -1030\n"
                                "0 1000 2000 3000\n6710 6720 6730 6740\n";
// Whole metres in a float model whose NoData is the float type's lowest value.
const std::string kLowest = std::string(kHeader) +
                            "NODATA_value -3.4028234663852886e+38\n"
                            "412 -3.4028234663852886e+38 415 500\n300 250 0 -3\n100 200 300 400\n"
                            "770 771 772 773\n";
// Whole metres and one NaN cell, written with a decimal point: the grid reader takes a grid of
// whole numbers as integers, and NaN then as 0.
const std::string kNaN = std::string(kHeader) +
                         "412.0 nan 415.0 500.0\n300.0 250.0 0.0 -3.0\n100.0 200.0 300.0 400.0\n"
                         "770.0 771.0 772.0 773.0\n";

// A 4 x 4 GeoTIFF in degrees from a grid text.
Steps FromGrid(const std::string& grid, const std::string& file, std::vector<std::string> options) {
    // The grid text goes to a sibling file named after the target, for example "@int16_m.tif.asc",
    // and is deleted after conversion so that only the target stays in the corpus.
    const std::string source = "@" + file + ".asc";
    // The ASCII grid carries no coordinate system, so EPSG:4326 is assigned to make the cells
    // geographic degrees; no_crs.tif skips this helper and so ends up without one.
    std::vector<std::string> translate{"gdal_translate", "-q", "-a_srs", "EPSG:4326"};
    // Caller options such as -ot or -a_scale must precede the source and destination, which
    // gdal_translate takes last, in that order.
    translate.insert(translate.end(), options.begin(), options.end());
    translate.push_back(source);
    translate.push_back("@" + file);
    // Three steps in order: write the grid, convert it, then remove the grid text.
    return {{"write", source, grid}, translate, {"delete", source}};
}

// Takes steps by value, so the caller's list is copied and extended, and the combined list is
// returned; the order is first steps, then more.
Steps Then(Steps steps, const Steps& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Cell centres as query strings: row 0 lies at 49.40 - 0.025 = 49.375 and row 1 at 49.325; column
// 0 lies at 6.70 + 0.025 = 6.725, column 1 at 6.775 and column 3 at 6.875.
const char* const kLat0 = "49.375";  // row 0
const char* const kLat1 = "49.325";  // row 1
const char* const kLon0 = "6.725";   // column 0
const char* const kLon1 = "6.775";   // column 1
const char* const kLon3 = "6.875";   // column 3

// The metres model as the command meets it in any format: 412 in the first cell, NoData in the second.
std::vector<AltitudePoint> MetresPoints() {
    // Shared by every model that keeps kMetres' first row unchanged: the first cell yields 412
    // stored, and the second yields no value.
    return {{kLat0, kLon0, AltitudeOutcome::Whole, "412"}, {kLat0, kLon1, AltitudeOutcome::NoData, ""}};
}

// Two 0.20 x 0.10 degree squares split at 49.30: the north one spans 49.30 to 49.40 and the south
// one 49.20 to 49.30. With integerKeys the keys are written as bare numbers, so ogr2ogr makes
// aa_key an integer field; otherwise they are quoted and the field is text. The names contain
// non-ASCII letters, which the CP1252 cases depend on.
std::string AreasGeoJson(const std::string& key1, const std::string& key2, bool integerKeys) {
    const auto key = [&](const std::string& value) { return integerKeys ? value : "\"" + value + "\""; };
    return R"j({"type":"FeatureCollection","features":[)j"
           R"j({"type":"Feature","properties":{"item_name":"Nordgemeinde (Rhön)","aa_key":)j" + key(key1) +
           R"j(},"geometry":{"type":"Polygon","coordinates":[[[6.70,49.30],[6.90,49.30],[6.90,49.40],[6.70,49.40],[6.70,49.30]]]}},)j"
           R"j({"type":"Feature","properties":{"item_name":"Südgemeinde","aa_key":)j" + key(key2) +
           R"j(},"geometry":{"type":"Polygon","coordinates":[[[6.70,49.20],[6.90,49.20],[6.90,49.30],[6.70,49.30],[6.70,49.20]]]}}]})j";
}

// A multipolygon of two parts, the first with a hole, and a second area that fills the hole.
const std::string kHoles =
    R"({"type":"FeatureCollection","features":[)"
    R"({"type":"Feature","properties":{"item_name":"Zweiteilig","aa_key":"TAMSEL0000000003"},"geometry":{"type":"MultiPolygon","coordinates":[)"
    R"([[[6.70,49.20],[6.80,49.20],[6.80,49.40],[6.70,49.40],[6.70,49.20]],[[6.72,49.25],[6.72,49.35],[6.78,49.35],[6.78,49.25],[6.72,49.25]]],)"
    R"([[[6.85,49.20],[6.90,49.20],[6.90,49.40],[6.85,49.40],[6.85,49.20]]]]}},)"
    R"({"type":"Feature","properties":{"item_name":"Im Loch","aa_key":"TAMSEL0000000004"},"geometry":{"type":"Polygon","coordinates":[[[6.72,49.25],[6.78,49.25],[6.78,49.35],[6.72,49.35],[6.72,49.25]]]}}]})";

// Unlike gdal_translate, ogr2ogr takes the destination before the source, so the options are
// inserted first, then "@file", then the GeoJSON source.
Steps ShapefileFrom(const std::string& geojson, const std::string& file, std::vector<std::string> options = {}) {
    const std::string source = "@" + file + ".geojson";
    std::vector<std::string> convert{"ogr2ogr", "-f", "ESRI Shapefile"};
    convert.insert(convert.end(), options.begin(), options.end());
    convert.push_back("@" + file);
    convert.push_back(source);
    return {{"write", source, geojson}, convert, {"delete", source}};
}

// The two areas: north of 49.30 and south of it.
std::vector<AreaPoint> AreaPoints(const std::string& north, const std::string& south) {
    // 49.35 lies in the north square and 49.25 in the south one, both at 6.8; the point 48/6 lies
    // outside both squares and so expects no key.
    return {{"49.35", "6.8", north}, {"49.25", "6.8", south}, {"48", "6", ""}};
}

}  // namespace

// Expected values follow from the grid texts. For example, int32_cm reads 77000 * 0.01 = 770 and
// -300 * 0.01 = -3. int16_dm reads 6700 * 0.1 + 100 = 770 and -1030 * 0.1 + 100 = -3.
// int32_cm_fraction reads 77050 * 0.01 = 770.5 and -1 * 0.01 = -0.01, both Decimal.
// float32_decimal stores 770.385 as the nearest float, 770.385009765625.
const std::vector<RasterCase>& Rasters() {
    using O = AltitudeOutcome;
    // Converts the kMetres grid to the given file; the callers pass -ot to choose the cell type.
    const auto metres = [](const std::string& file, std::vector<std::string> options) {
        return FromGrid(kMetres, file, std::move(options));
    };
    // Writes a GDAL .aux.xml sidecar next to an already made file, so that band metadata such as
    // Scale or NoDataValue is set after conversion without touching the GeoTIFF itself.
    const auto pam = [](const std::string& file, const std::string& bandText) {
        return Steps{{"write", "@" + file + ".aux.xml",
                      "<PAMDataset><PAMRasterBand band=\"1\">" + bandText + "</PAMRasterBand></PAMDataset>\n"}};
    };
    // Builds an Int16 degree model under a temporary name, reprojects it into the given projected
    // system with 250 m cells, then deletes the source. Nearest-neighbour resampling copies cell
    // values unchanged, so the same points are still expected to give 412 and NoData.
    const auto warped = [&](const std::string& file, const std::string& crs) {
        const std::string source = file + ".source.tif";
        return Then(metres(source, {"-ot", "Int16"}),
                    {{"gdalwarp", "-q", "-t_srs", crs, "-tr", "250", "250", "-r", "near", "@" + source, "@" + file},
                     {"delete", "@" + source}});
    };
    // Case order matters to MakeCorpus only through the step lists. In mosaic.vrt, -srcwin 0 0 2 4
    // and 2 0 2 4 split the grid into the west and east two columns, so column 3 (500) comes from
    // the east tile and column 1 (NoData) from the west tile. uint16_m uses 65535 as NoData and 3
    // for -3 because its type is unsigned.
    static const std::vector<RasterCase> rasters{
        // Integer models.
        {"int16_m.tif", metres("int16_m.tif", {"-ot", "Int16"}),
         {{kLat0, kLon0, O::Whole, "412"}, {kLat0, kLon1, O::NoData, ""}, {kLat1, kLon3, O::Whole, "-3"}},
         Msg::ElevationOk},
        {"uint16_m.tif",
         FromGrid(std::string(kHeader) + "NODATA_value 65535\n412 65535 415 500\n300 250 0 3\n"
                                         "100 200 300 400\n770 771 772 773\n",
                  "uint16_m.tif", {"-ot", "UInt16"}),
         MetresPoints(), Msg::ElevationOk},
        {"int32_cm.tif", FromGrid(kCentimetres, "int32_cm.tif", {"-ot", "Int32", "-a_scale", "0.01"}),
         {{kLat0, kLon0, O::Whole, "770"}, {kLat0, kLon1, O::NoData, ""}, {kLat1, kLon3, O::Whole, "-3"}},
         Msg::ElevationOk},
        {"int32_cm_fraction.tif",
         FromGrid(kCentimetreFractions, "int32_cm_fraction.tif", {"-ot", "Int32", "-a_scale", "0.01"}),
         {{kLat0, kLon0, O::Decimal, "770.5"}, {kLat1, "6.825", O::Decimal, "-0.01"}},
         Msg::ElevationDecimal},
        {"int16_dm.tif",
         FromGrid(kDecimetres, "int16_dm.tif", {"-ot", "Int16", "-a_scale", "0.1", "-a_offset", "100"}),
         {{kLat0, kLon0, O::Whole, "770"}, {kLat1, kLon3, O::Whole, "-3"}},
         Msg::ElevationOk},
        // Float models.
        {"float32_decimal.tif", FromGrid(kDecimals, "float32_decimal.tif", {"-ot", "Float32"}),
         {{kLat0, kLon0, O::Decimal, "770.385009765625"}},
         Msg::ElevationDecimal},
        {"float32_lowest.tif", FromGrid(kLowest, "float32_lowest.tif", {"-ot", "Float32"}), MetresPoints(),
         Msg::ElevationOk},
        {"float32_nan.tif", FromGrid(kNaN, "float32_nan.tif", {"-ot", "Float32", "-a_nodata", "nan"}),
         MetresPoints(), Msg::ElevationOk},
        {"float64_m.tif", metres("float64_m.tif", {"-ot", "Float64"}), MetresPoints(), Msg::ElevationOk},
        // Structure.
        {"two_bands.tif", metres("two_bands.tif", {"-ot", "Int16", "-b", "1", "-b", "1"}),
         {{kLat0, kLon0, O::SeveralValues, ""}}, Msg::ElevationBands},
        {"utm32.tif", warped("utm32.tif", "EPSG:25832"), MetresPoints(), Msg::ElevationOk},
        {"gk3.tif", warped("gk3.tif", "EPSG:31467"), MetresPoints(), Msg::ElevationOk},
        {"mosaic.vrt",
         Then(metres("mosaic_whole.tif", {"-ot", "Int16"}),
              {{"gdal_translate", "-q", "-srcwin", "0", "0", "2", "4", "@mosaic_whole.tif", "@mosaic_west.tif"},
               {"gdal_translate", "-q", "-srcwin", "2", "0", "2", "4", "@mosaic_whole.tif", "@mosaic_east.tif"},
               {"delete", "@mosaic_whole.tif"},
               {"gdalbuildvrt", "-q", "@mosaic.vrt", "@mosaic_west.tif", "@mosaic_east.tif"}}),
         {{kLat0, kLon3, O::Whole, "500"}, {kLat0, kLon1, O::NoData, ""}},
         Msg::ElevationOk},
        {"tiled_deflate.tif",
         Then(metres("tiled_deflate.tif", {"-ot", "Int16", "-co", "TILED=YES", "-co", "BLOCKXSIZE=16", "-co",
                                           "BLOCKYSIZE=16", "-co", "COMPRESS=DEFLATE"}),
              {{"gdaladdo", "-q", "-r", "nearest", "@tiled_deflate.tif", "2"}}),
         MetresPoints(), Msg::ElevationOk},
        {"no_crs.tif",
         {{"write", "@no_crs.asc", kMetres},
          {"gdal_translate", "-q", "-ot", "Int16", "@no_crs.asc", "@no_crs.tif"},
          {"delete", "@no_crs.asc"}},
         {{kLat0, kLon0, O::NoOutput, ""}}, Msg::ElevationNoAnswer},
        // Bad input.
        {"not_a_raster.tif", {{"write", "@not_a_raster.tif", "kein Raster\n"}}, {{kLat0, kLon0, O::ErrorText, ""}},
         Msg::ElevationUnreadable},
        {"truncated.tif", Then(metres("truncated.tif", {"-ot", "Int16"}), {{"cut", "@truncated.tif", "300"}}),
         {{kLat0, kLon0, O::ErrorText, ""}}, Msg::ElevationToolError},
        {"zero_cells.vrt",
         {{"write", "@zero_cells.vrt",
           "<VRTDataset rasterXSize=\"0\" rasterYSize=\"0\">\n  <SRS>EPSG:4326</SRS>\n"
           "  <GeoTransform>6.7, 0.05, 0, 49.4, 0, -0.05</GeoTransform>\n"
           "  <VRTRasterBand dataType=\"Int16\" band=\"1\"/>\n</VRTDataset>\n"}},
         {{kLat0, kLon0, O::ErrorText, ""}}, Msg::ElevationUnreadable},
        {"scale_zero.tif", Then(metres("scale_zero.tif", {"-ot", "Int16"}), pam("scale_zero.tif", "<Scale>0</Scale>")),
         {{kLat0, kLon0, O::BadScale, ""}}, Msg::ElevationBadScale},
        {"all_nodata.tif",
         FromGrid(std::string(kHeader) + "NODATA_value -9999\n" + "-9999 -9999 -9999 -9999\n" +
                      "-9999 -9999 -9999 -9999\n-9999 -9999 -9999 -9999\n-9999 -9999 -9999 -9999\n",
                  "all_nodata.tif", {"-ot", "Int16"}),
         {{kLat0, kLon0, O::NoData, ""}}, Msg::ElevationOnlyNoData},
        // GDAL reads a NoData text that is no number as 0: a cell of 0 m is NoData to it.
        {"nodata_text.tif",
         Then(FromGrid(std::string(kHeader) + "412 250 415 500\n300 250 0 -3\n100 200 300 400\n770 771 772 773\n",
                       "nodata_text.tif", {"-ot", "Int16"}),
              pam("nodata_text.tif", "<NoDataValue>keine Zahl</NoDataValue>")),
         {{kLat0, kLon0, O::Whole, "412"}, {kLat1, "6.825", O::NoData, ""}}, Msg::ElevationOk},
    };
    // The same static object is returned on every call, so references held by callers stay valid
    // for the program's lifetime.
    return rasters;
}

// areas_25832.shp is made by reprojecting areas_4326.shp, so its steps require that file to exist
// already; the case before it in this table makes it.
const std::vector<ShapefileCase>& Shapefiles() {
    // In areas_holes the points at 49.3 fall in the second part (6.875), in the hole and so in the
    // area filling it (6.75), between the outer ring and the hole (6.71), and in the gap between
    // the two parts, 6.80 to 6.85 (6.82, no key). The nocpg case deletes the .cpg file that
    // declares the encoding, and the two truncated files are cut to 150 and 300 bytes.
    static const std::vector<ShapefileCase> shapefiles{
        {"areas_4326.shp", ShapefileFrom(AreasGeoJson("TAMSEL0000000001", "TAMSEL0000000002", false), "areas_4326.shp"),
         AreaPoints("TAMSEL0000000001", "TAMSEL0000000002"), Msg::ShapefileOk},
        // The command asks in degrees; the file's metres lie elsewhere.
        {"areas_25832.shp",
         {{"ogr2ogr", "-f", "ESRI Shapefile", "-t_srs", "EPSG:25832", "@areas_25832.shp", "@areas_4326.shp"}},
         AreaPoints("", ""), Msg::ShapefileNotDegrees},
        {"areas_integer.shp", ShapefileFrom(AreasGeoJson("1234", "5678", true), "areas_integer.shp"),
         AreaPoints("1234", "5678"), Msg::ShapefileOk},
        {"areas_holes.shp", ShapefileFrom(kHoles, "areas_holes.shp"),
         {{"49.3", "6.875", "TAMSEL0000000003"}, {"49.3", "6.75", "TAMSEL0000000004"},
          {"49.3", "6.71", "TAMSEL0000000003"}, {"49.3", "6.82", ""}},
         Msg::ShapefileOk},
        {"areas_cp1252.shp",
         ShapefileFrom(AreasGeoJson("TAMSEL0000000001", "TAMSEL0000000002", false), "areas_cp1252.shp",
                       {"-lco", "ENCODING=CP1252"}),
         AreaPoints("TAMSEL0000000001", "TAMSEL0000000002"), Msg::ShapefileOk},
        {"areas_cp1252_nocpg.shp",
         Then(ShapefileFrom(AreasGeoJson("TAMSEL0000000001", "TAMSEL0000000002", false), "areas_cp1252_nocpg.shp",
                            {"-lco", "ENCODING=CP1252"}),
              {{"delete", "@areas_cp1252_nocpg.cpg"}}),
         AreaPoints("TAMSEL0000000001", "TAMSEL0000000002"), Msg::ShapefileOk},
        // Bad input.
        {"not_a_shapefile.shp", {{"write", "@not_a_shapefile.shp", "kein Shapefile\n"}},
         {{"49.35", "6.8", ""}}, Msg::ShapefileUnreadable},
        {"truncated.shp",
         Then(ShapefileFrom(AreasGeoJson("TAMSEL0000000001", "TAMSEL0000000002", false), "truncated.shp"),
              {{"cut", "@truncated.shp", "150"}}),
         {{"49.35", "6.8", "", true}}, Msg::ShapefileUnreadable},
    };
    // Built once, like Rasters().
    return shapefiles;
}

}  // namespace tamsel::corpus
