// The Helmert transformation of the Windows geodetic library, compiled here, against PROJ's
// cs2cs run with the same parameters, and against the PROJ-based library of this platform.
#include "geodesy/helmert.h"
#include "geodesy/known_systems.h"
#include "grid/geodll32.h"
#include "platform/ports/library.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsel::geodesy {
namespace {

// Checks TransformGeographic between WGS 84 and DHDN in both directions. The reference values come
// from three places: cs2cs, run once per direction on a temporary file of points; the library
// loaded through LoadGeoDll, called point by point; and a fixed shift at one place. Points()
// supplies the shared net to these tests and to the geocentric round trip. Other tests pin down
// how FindSystem maps the caller's system and datum numbers, that positions which are not numbers
// or lie beyond a pole are refused, and that a transform within one system returns its input
// unchanged.
const char* const kWgs84 = "+proj=longlat +datum=WGS84 +no_defs +type=crs";
// DHDN to WGS 84 (2), EPSG:1777, in PROJ's towgs84 form: position vector convention.
const char* const kDhdn =
    "+proj=longlat +ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +no_defs +type=crs";

// A net over Germany and its borders, Europe beyond, and far places.
std::vector<LonLat> Points() {
    // Latitude runs 47.25 to 54.95 in 15 steps of 0.55 and longitude 5.8 to 14.9 in 15 steps of
    // 0.65, so the net has 225 points before the far places are added.
    std::vector<LonLat> points;
    for (double lat = 47.25; lat <= 55.1; lat += 0.55) {
        for (double lon = 5.8; lon <= 15.1; lon += 0.65)
            points.push_back({lon, lat});
    }
    // The far places cover other European capitals, the equator at the prime meridian, the
    // southern hemisphere, and points a hair from both poles and from the antimeridian, where a
    // transformation most easily goes wrong.
    const LonLat far[] = {{2.3522, 48.8566}, {16.3738, 48.2082}, {-3.7038, 40.4168}, {24.9384, 60.1699},
                          {-21.9426, 64.1466}, {0.0, 0.0}, {151.2093, -33.8688}, {-179.9, 89.9},
                          {179.99, -89.99}};
    points.insert(points.end(), std::begin(far), std::end(far));
    return points;
}

struct PipeCloser {
    void operator()(FILE* pipe) const { ::pclose(pipe); }
};

// cs2cs between two PROJ strings (longitude first), all points in one run.
std::vector<LonLat> Cs2cs(const char* source, const char* target, const std::vector<LonLat>& points) {
    const test::TempDir dir;
    std::ostringstream input;
    // With 17 significant digits each double is written so that cs2cs reads back exactly the value
    // the test transforms itself.
    input.precision(17);
    for (const LonLat& point : points)
        input << point.lon << ' ' << point.lat << '\n';
    test::WriteFile(dir.path() / "points.txt", input.str());
    // -f %.12f fixes cs2cs's output format, and the input comes from the file rather than
    // arguments. The path is quoted so that spaces in the temporary folder do not split the
    // command.
    const std::string command = std::string("cs2cs -f %.12f ") + source + " +to " + target + " < '" +
                                (dir.path() / "points.txt").string() + "'";
    // The deleter closes the pipe on every way out, including the throw below.
    std::unique_ptr<FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
    if (!pipe)
        throw std::runtime_error("cannot run cs2cs");
    std::vector<LonLat> results;
    double lon = 0.0;
    double lat = 0.0;
    double height = 0.0;
    // cs2cs prints longitude, latitude and height per point, and reading stops at the first line
    // that does not hold three numbers. The count check that follows turns a short read into an
    // error rather than a shift of every later index.
    while (std::fscanf(pipe.get(), "%lf %lf %lf", &lon, &lat, &height) == 3)
        results.push_back({lon, lat});
    if (results.size() != points.size())
        throw std::runtime_error("cs2cs gave " + std::to_string(results.size()) + " positions");
    return results;
}

std::string Describe(const LonLat& point) {
    std::ostringstream text;
    text.precision(10);
    text << point.lon << ' ' << point.lat;
    return text.str();
}

TEST(Helmert, AgreesWithCs2csBothWays) {
    struct Direction {
        const char* what;
        GeographicSystem source;
        GeographicSystem target;
        const char* sourceCrs;
        const char* targetCrs;
    };
    const Direction directions[] = {
        {"WGS 84 to DHDN", GeographicSystem::Wgs84, GeographicSystem::Dhdn, kWgs84, kDhdn},
        {"DHDN to WGS 84", GeographicSystem::Dhdn, GeographicSystem::Wgs84, kDhdn, kWgs84},
    };
    const std::vector<LonLat> points = Points();
    for (const Direction& direction : directions) {
        SCOPED_TRACE(direction.what);
        // Results are in input order, so expected[i] belongs to points[i].
        const std::vector<LonLat> expected = Cs2cs(direction.sourceCrs, direction.targetCrs, points);
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(Describe(points[i]));
            const std::optional<LonLat> result = TransformGeographic(points[i], direction.source, direction.target);
            ASSERT_TRUE(result);
            // 1e-8 degree is about a millimetre of latitude.
            EXPECT_NEAR(result->lon, expected[i].lon, 1e-8);
            EXPECT_NEAR(result->lat, expected[i].lat, 1e-8);
        }
    }
}

// The shift itself is what cs2cs shows: tens to a hundred metres, not nothing.
TEST(Helmert, ShiftsByTheDatumDifference) {
    const std::optional<LonLat> dhdn =
        TransformGeographic({8.62, 49.87}, GeographicSystem::Wgs84, GeographicSystem::Dhdn);
    ASSERT_TRUE(dhdn);
    // The shift is about 0.00098 degree east, roughly 70 m at this latitude, and 0.00113 degree
    // north, roughly 126 m.
    EXPECT_NEAR(dhdn->lon, 8.620982921561, 1e-9);
    EXPECT_NEAR(dhdn->lat, 49.871133363576, 1e-9);
}

// Within a few metres of PROJ's own choice (the BETA2007 grid in Germany, the same Helmert
// parameters elsewhere), so one-minute grid cells come out the same.
TEST(Helmert, AgreesWithTheProjLibrary) {
    const grid::GeoDllFunctions library = grid::LoadGeoDll(port::LibraryFileName("GeoDLL32"));
    // bound is false when the library or its functions could not be loaded, and the test stops
    // there.
    ASSERT_TRUE(library.bound);
    struct Direction {
        const char* what;
        int sourceSystem, sourceDatum, targetSystem, targetDatum;
    };
    // By KnowsTheCallersNumbering, 6/10 is WGS 84 and 1/17 is DHDN in the numbering both the
    // library and FindSystem take.
    const Direction directions[] = {{"WGS 84 to DHDN", 6, 10, 1, 17}, {"DHDN to WGS 84", 1, 17, 6, 10}};
    double largest = 0.0;
    for (const Direction& direction : directions) {
        SCOPED_TRACE(direction.what);
        for (const LonLat& point : Points()) {
            SCOPED_TRACE(Describe(point));
            double x = 0.0;
            double y = 0.0;
            // coordtrans3 returns 1 on success and writes longitude to x and latitude to y.
            ASSERT_EQ(library.coordtrans3(point.lon, point.lat, direction.sourceSystem, direction.sourceDatum, 0, &x,
                                          &y, direction.targetSystem, direction.targetDatum, 0, 0),
                      1);
            const std::optional<LonLat> result =
                TransformGeographic(point, *FindSystem(direction.sourceSystem, direction.sourceDatum),
                                    *FindSystem(direction.targetSystem, direction.targetDatum));
            ASSERT_TRUE(result);
            // 1e-4 degree, about 11 m of latitude, allows for the library using a grid where this
            // code uses Helmert parameters.
            EXPECT_NEAR(result->lon, x, 1e-4);
            EXPECT_NEAR(result->lat, y, 1e-4);
            // The largest difference over both directions goes into the test report as a property.
            largest = std::max({largest, std::fabs(result->lon - x), std::fabs(result->lat - y)});
        }
    }
    RecordProperty("largest_difference_degrees", std::to_string(largest));
}

TEST(Helmert, KnowsTheCallersNumbering) {
    struct Case {
        int system;
        int datum;
        std::optional<GeographicSystem> expected;
    };
    // Only the exact pairs are found. Mixing one number of each, an unknown system, or zeros gives
    // nullopt.
    const Case cases[] = {
        {6, 10, GeographicSystem::Wgs84}, {1, 17, GeographicSystem::Dhdn}, {6, 17, std::nullopt},
        {1, 10, std::nullopt},            {7, 10, std::nullopt},           {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.datum));
        EXPECT_EQ(FindSystem(c.system, c.datum), c.expected);
    }
}

TEST(Helmert, RefusesPositionsThatAreNoPlace) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const LonLat positions[] = {{nan, 49.87}, {8.62, nan}, {infinity, 49.87}, {8.62, -infinity},
                                {8.62, 90.0001}, {8.62, -95.0}};
    for (const LonLat& position : positions) {
        SCOPED_TRACE(Describe(position));
        EXPECT_FALSE(TransformGeographic(position, GeographicSystem::Wgs84, GeographicSystem::Dhdn));
        // Even a transform within one system refuses these positions, so input is checked before
        // the identity case returns.
        EXPECT_FALSE(TransformGeographic(position, GeographicSystem::Dhdn, GeographicSystem::Dhdn));
    }
    // The poles themselves are places.
    EXPECT_TRUE(TransformGeographic({0.0, 90.0}, GeographicSystem::Wgs84, GeographicSystem::Dhdn));
    EXPECT_TRUE(TransformGeographic({0.0, -90.0}, GeographicSystem::Dhdn, GeographicSystem::Wgs84));
}

TEST(Helmert, SameSystemIsTheIdentity) {
    for (const GeographicSystem system : {GeographicSystem::Wgs84, GeographicSystem::Dhdn}) {
        const std::optional<LonLat> result = TransformGeographic({8.62, 49.87}, system, system);
        ASSERT_TRUE(result);
        // Exact equality holds because the identity returns the input itself rather than taking it
        // through geocentric coordinates and back.
        EXPECT_EQ(result->lon, 8.62);
        EXPECT_EQ(result->lat, 49.87);
    }
}

// Geocentric coordinates and back, on either ellipsoid, come to the same place.
TEST(Helmert, GeocentricRoundTrip) {
    for (const Ellipsoid& ellipsoid : {kWgs84Ellipsoid, kBessel1841}) {
        for (const LonLat& point : Points()) {
            SCOPED_TRACE(Describe(point));
            const LonLat back = ToGeographic(ToGeocentric(point, ellipsoid), ellipsoid);
            // 1e-11 degree is about a micrometre.
            EXPECT_NEAR(back.lat, point.lat, 1e-11);
            // At the poles the longitude is any; elsewhere it must come back.
            if (std::fabs(point.lat) < 89.999) {
                EXPECT_NEAR(back.lon, point.lon, 1e-11);
            }
        }
    }
}

}  // namespace
}  // namespace tamsel::geodesy
