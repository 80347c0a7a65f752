// The ADO layer: its value conversion on real VARIANTs, and Wine's own ADO as far as it goes
// (Wine 8: a Connection opens an ODBC data source and runs statements). Rows, the prepared key
// query, multiple results, transactions and the Errors collection, which Wine's ADO lacks, are
// tested on a double of ADO in the suite test_ado (tests/ado/).
#include "platform/win32/ado_connection.h"
#include "platform/win32/ado_values.h"

#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"
#include "tests/win32/odbc_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>

namespace tamsel::test {
namespace {

using ado::FieldFromVariant;
using ado::UniqueVariant;

struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// A VARIANT as the OLE Automation conversion makes it from a text in the invariant locale.
void FromText(UniqueVariant& out, const wchar_t* text, VARTYPE type) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(text);
    ASSERT_EQ(VariantChangeTypeEx(out.get(), &source, LOCALE_INVARIANT, 0, type), S_OK) << type;
    VariantClear(&source);
}

TEST(AdoValues, VariantsReadAsTheOtherLayersReadTheirValues) {
    // The user's locale writes "0,5" and "1.234,5"; none of that reaches a field.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    struct Case {
        const wchar_t* text;
        VARTYPE type;
        const char* expected;
    };
    const Case cases[] = {
        {L"0.1", VT_R8, "0.1"},
        {L"-1000", VT_R8, "-1000"},
        {L"0.333333333333333314829616256247", VT_R8, "0.3333333333333333"},
        {L"0.1", VT_R4, "0.1"},
        {L"12.5", VT_CY, "12.5"},
        {L"-0.0001", VT_CY, "-0.0001"},
        {L"1.5000", VT_DECIMAL, "1.5"},
        {L"-123456789012345678.9", VT_DECIMAL, "-123456789012345678.9"},
        {L"2147483647", VT_I4, "2147483647"},
        {L"-32768", VT_I2, "-32768"},
        {L"255", VT_UI1, "255"},
        {L"-9007199254740993", VT_I8, "-9007199254740993"},
        {L"Ä€Ω𝄞", VT_BSTR, "Ä€Ω𝄞"},
        {L"", VT_BSTR, ""},
    };
    for (const Case& c : cases) {
        UniqueVariant value;
        FromText(value, c.text, c.type);
        EXPECT_EQ(FieldFromVariant(*value).Text(), c.expected) << (*value).vt;
    }

    UniqueVariant yes;
    yes.get()->vt = VT_BOOL;
    yes.get()->boolVal = VARIANT_TRUE;
    EXPECT_EQ(FieldFromVariant(*yes).Text(), "1");

    SYSTEMTIME time{2024, 2, 4, 29, 23, 59, 58, 250};
    UniqueVariant date;
    date.get()->vt = VT_DATE;
    ASSERT_TRUE(SystemTimeToVariantTime(&time, &date.get()->date));
    EXPECT_EQ(FieldFromVariant(*date).Text().substr(0, 19), "2024-02-29 23:59:58");

    UniqueVariant null;
    null.get()->vt = VT_NULL;
    EXPECT_TRUE(FieldFromVariant(*null).IsNull());
    UniqueVariant empty;
    EXPECT_TRUE(FieldFromVariant(*empty).IsNull());

    // An object has no text: a database error, not a crash.
    UniqueVariant object;
    object.get()->vt = VT_UNKNOWN;
    object.get()->punkVal = nullptr;
    EXPECT_THROW(FieldFromVariant(*object), db::DatabaseError);
    SetThreadLocale(LOCALE_USER_DEFAULT);
}

class AdoThroughWine : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.unix() + "/ado.db";
        db::OpenConnection(SqliteOdbcString(path_, true))->Execute("CREATE TABLE t (k CHAR(16), txt VARCHAR(50))");
        source_ = std::make_unique<DataSource>("tamsel_ado", path_);
        if (!source_->written())
            GTEST_SKIP() << "ODBCINI does not name a file of this build";
    }
    std::string Rows() const {
        return db::OpenConnection(SqliteOdbcString(path_))->QueryFirstRow("SELECT group_concat(k || '=' || txt, ',') FROM t")[0].TextOrEmpty();
    }

    ComApartment apartment_;
    UnixTempDir dir_;
    std::string path_;
    std::unique_ptr<DataSource> source_;
};

// A "Provider=" string goes to ADO, which opens the data source and runs a statement.
TEST_F(AdoThroughWine, OpensAndRunsAStatement) {
    {
        const auto connection = db::OpenConnection("Provider=MSDASQL;Data Source=tamsel_ado");
        EXPECT_EQ(connection->GetDialect(), db::Dialect::TSql);
        // What the host is handed is ADO's own Connection object.
        IUnknown* object = connection->ComObject();
        ASSERT_NE(object, nullptr);
        com::ComPtr<IDispatch> dispatch;
        EXPECT_EQ(object->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
        const IID connectionInterface = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
        com::ComPtr<IUnknown> same;
        EXPECT_EQ(object->QueryInterface(connectionInterface, same.put_void()), S_OK);

        connection->Execute("INSERT INTO t VALUES ('A', 'it''s')");
        connection->Execute("UPDATE t SET txt = txt || '!' WHERE k = 'A'");
    }
    EXPECT_EQ(Rows(), "A=it's!");
}

TEST_F(AdoThroughWine, FailuresAreDatabaseErrorsNeverCrashes) {
    for (const char* bad : {"Provider=MSDASQL;Data Source=tamsel_no_such_dsn", "Provider=NoSuchProvider;Data Source=x",
                            "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=sa;Password=wrong"})
        EXPECT_THROW(db::OpenConnection(bad), db::DatabaseError) << bad;

    const auto connection = db::OpenConnection("Provider=MSDASQL;Data Source=tamsel_ado");
    EXPECT_THROW(connection->Execute("INSERT INTO nowhere VALUES (1)"), db::DatabaseError);
    connection->Execute("INSERT INTO t VALUES ('B', 'still usable')");
    EXPECT_EQ(Rows(), "B=still usable");
}

}  // namespace
}  // namespace tamsel::test
