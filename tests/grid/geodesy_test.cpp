// Our geodetic library against PROJ's own cs2cs, and its answers to calls it cannot serve.
#include "grid/geodll32.h"
#include "platform/ports/library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tamsel::grid {
namespace {

// Longitude comes first, in the order coordtrans3 takes its input and writes its outputs (x is
// longitude, y is latitude), so cs2cs answers can be compared field by field.
struct LonLat {
    double lon;
    double lat;
};

// The deleter for the unique_ptr in Cs2cs, so the popen pipe is closed with pclose on every way
// out, the two throws included.
struct PipeCloser {
    void operator()(FILE* pipe) const { ::pclose(pipe); }
};

// cs2cs from WGS 84 to DHDN, which reads and writes latitude first.
LonLat Cs2cs(double lat, double lon) {
    // Precision 17 writes each double so that it reads back as the same value, and "-d 12" makes
    // cs2cs print twelve decimals, finer than the 1e-10 tolerance the comparison uses.
    std::ostringstream command;
    command.precision(17);
    command << "echo '" << lat << " " << lon << "' | cs2cs -d 12 EPSG:4326 EPSG:4314";
    std::unique_ptr<FILE, PipeCloser> pipe(::popen(command.str().c_str(), "r"));
    if (!pipe)
        throw std::runtime_error("cannot run cs2cs");
    double outLat = 0.0;
    double outLon = 0.0;
    // Only the first two numbers of the cs2cs line are read; anything printed after them is
    // ignored.
    if (std::fscanf(pipe.get(), "%lf %lf", &outLat, &outLon) != 2)
        throw std::runtime_error("cs2cs gave no position");
    // cs2cs answers latitude first, so the pair is turned back into LonLat order here.
    return {outLon, outLat};
}

class Geodesy : public ::testing::Test {
protected:
    // Each test loads its own binding from the platform's file name for "GeoDLL32".
    const GeoDllFunctions library = LoadGeoDll(port::LibraryFileName("GeoDLL32"));
};

TEST_F(Geodesy, AgreesWithCs2cs) {
    ASSERT_TRUE(library.bound);
    // German cities in the old West and East, the border regions, and a point outside Germany
    const LonLat points[] = {{8.62, 49.87}, {13.40, 52.52}, {11.58, 48.14}, {6.95, 50.93},
                             {10.20, 47.30}, {14.99, 51.15}, {8.00, 55.95},  {5.62, 50.47}};
    for (const LonLat& point : points) {
        SCOPED_TRACE(std::to_string(point.lat) + " " + std::to_string(point.lon));
        const LonLat expected = Cs2cs(point.lat, point.lon);
        double x = 0.0;
        double y = 0.0;
        // Following the field order of Call below, 6 and 10 are the source system and datum and 1
        // and 17 the target ones, the same transformation cs2cs is given as EPSG:4326 to
        // EPSG:4314; 1 is the success result.
        ASSERT_EQ(library.coordtrans3(point.lon, point.lat, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
        EXPECT_NEAR(x, expected.lon, 1e-10);
        EXPECT_NEAR(y, expected.lat, 1e-10);
    }
}

TEST_F(Geodesy, FailsWithOutputsUntouched) {
    struct Call {
        const char* what;
        double lon;
        double lat;
        int sourceSystem;
        int sourceDatum;
        int targetSystem;
        int targetDatum;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case changes one input of the valid call above: system 7, datum 11, target system 2,
    // target datum 0, a NaN longitude, or latitude 95.
    const Call calls[] = {
        {"unknown source system", 8.62, 49.87, 7, 10, 1, 17},
        {"unknown source datum", 8.62, 49.87, 6, 11, 1, 17},
        {"unknown target system", 8.62, 49.87, 6, 10, 2, 17},
        {"unknown target datum", 8.62, 49.87, 6, 10, 1, 0},
        {"no number", nan, 49.87, 6, 10, 1, 17},
        {"beyond the pole", 8.62, 95.0, 6, 10, 1, 17},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        // Sentinels no transformation would give, so any write to the outputs shows up as a
        // failure.
        double x = -7.0;
        double y = -8.0;
        EXPECT_EQ(library.coordtrans3(call.lon, call.lat, call.sourceSystem, call.sourceDatum, 0, &x, &y,
                                      call.targetSystem, call.targetDatum, 0, 0),
                  0);
        EXPECT_EQ(x, -7.0);
        EXPECT_EQ(y, -8.0);
    }
    // Null output pointers are refused with 0 as well, so the library must check them before
    // writing.
    EXPECT_EQ(library.coordtrans3(8.62, 49.87, 6, 10, 0, nullptr, nullptr, 1, 17, 0, 0), 0);
}

// The way back and the identity use the same numbering.
TEST_F(Geodesy, TransformsBackAndToItself) {
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(library.coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 1, 17, 0, 0), 1);
    double backX = 0.0;
    double backY = 0.0;
    ASSERT_EQ(library.coordtrans3(x, y, 1, 17, 0, &backX, &backY, 6, 10, 0, 0), 1);
    EXPECT_NEAR(backX, 8.62, 1e-8);
    EXPECT_NEAR(backY, 49.87, 1e-8);
    ASSERT_EQ(library.coordtrans3(8.62, 49.87, 6, 10, 0, &x, &y, 6, 10, 0, 0), 1);
    EXPECT_DOUBLE_EQ(x, 8.62);
    EXPECT_DOUBLE_EQ(y, 49.87);
}

// The one transformation is shared: calls from several threads give what one thread gets.
TEST_F(Geodesy, SharedTransformationServesSeveralThreads) {
    double expectedX = 0.0;
    double expectedY = 0.0;
    ASSERT_EQ(library.coordtrans3(13.40, 52.52, 6, 10, 0, &expectedX, &expectedY, 1, 17, 0, 0), 1);
    // One counter per thread, each indexed by the t captured by value, so no two threads write the
    // same element.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                double x = 0.0;
                double y = 0.0;
                // Compared with != on purpose: the same input must give bit-identical output on
                // every thread, not merely close values.
                if (library.coordtrans3(13.40, 52.52, 6, 10, 0, &x, &y, 1, 17, 0, 0) != 1 || x != expectedX ||
                    y != expectedY)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Comparing the whole vector shows which thread disagreed and how often.
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tamsel::grid
