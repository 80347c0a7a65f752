// What the ADO layer's tests share: a single-threaded apartment, the ADO double registered in
// it for the test's duration, and the host's form of connection string.
#pragma once

#include "platform/ports/database.h"
#include "tests/ado/double/ado_double.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <functional>
#include <memory>
#include <string>

namespace tamsel::test {

struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// The host's own connection string: an OLE DB provider, so the layer opens it with ADO.
inline const std::string kHostConnectionString =
    "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=NBNData;Data Source=SERVER\\NBNDATA";

// The text of the database error that step fails with, or "(no failure)".
inline std::string DatabaseFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    return "(no failure)";
}

class AdoTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Every object the layer made is released, and it used no member the double lacks.
        EXPECT_EQ(adodouble::AdoDouble::LiveObjects(), 0);
        EXPECT_TRUE(server().unmodelled.empty()) << server().unmodelled.front();
    }

    adodouble::Server& server() { return ado_.server(); }
    std::unique_ptr<db::Connection> Open() { return db::OpenConnection(kHostConnectionString); }

    ComApartment apartment_;
    adodouble::AdoDouble ado_;
};

}  // namespace tamsel::test
