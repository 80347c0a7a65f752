// Opening a connection through the ADO layer and the provider's words for what fails: the
// Errors collection's items (Description, SQLState, NativeError, Source) become the text of
// the layer's error. The ADO double follows ADO's documentation: a provider error clears the
// Errors collection and fills it anew, warnings of a call that succeeds appear in it without
// stopping anything, and the failing call also leaves COM error information. Where the
// documentation is open the test says what the double does.
#include "platform/com/com_ptr.h"
#include "tests/ado/ado_fixture.h"

#include <string>
#include <vector>

namespace tamsel::test {
namespace {

using adodouble::ProviderError;
using adodouble::Result;
using adodouble::Value;

constexpr long kPromptNever = 4;  // adPromptNever

TEST_F(AdoTest, TheProvidersErrorsBecomeTheText) {
    struct Case {
        const char* what;
        std::vector<ProviderError> errors;
        const char* text;
    };
    const Case cases[] = {
        {"one error", {{"Invalid object name 'samplex'.", "42S02", 208}}, "Invalid object name 'samplex'."},
        {"errors in the provider's order, each once, without their line ends",
         {{"Incorrect syntax near 'FORM'.\r\n", "42000", 102},
          {"Statement(s) could not be prepared.", "42000", 8180},
          {"Incorrect syntax near 'FORM'.", "42000", 102}},
         "Incorrect syntax near 'FORM'.\nStatement(s) could not be prepared."},
        {"information beside an error is left out",
         {{"The statement has been terminated.", "01000", 3621},
          {"Cannot insert the value NULL into column 'sample_key'.", "23000", 515}},
         "Cannot insert the value NULL into column 'sample_key'."},
        {"a failure explained by a warning alone shows the warning",
         {{"Warning: Null value is eliminated by an aggregate or other SET operation.", "01003", 8153}},
         "Warning: Null value is eliminated by an aggregate or other SET operation."},
        {"no Error objects: the COM error information's text", {}, "Unspecified error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().Answer("UPDATE sample SET x = 1", {Result::Failure(c.errors)});
        server().Answer("SELECT x FROM sample", {Result::Failure(c.errors)});
        server().Answer("SELECT x FROM sample WHERE k = ?", {Result::Failure(c.errors)});
        const auto connection = Open();
        EXPECT_EQ(DatabaseFailure([&] { connection->Execute("UPDATE sample SET x = 1"); }), c.text);
        EXPECT_EQ(DatabaseFailure([&] { connection->QueryFirstRow("SELECT x FROM sample"); }), c.text);
        EXPECT_EQ(DatabaseFailure([&] { connection->QueryKeyColumn("SELECT x FROM sample WHERE k = :keyvalue", "K"); }), c.text);
    }
}

// Warnings do not stop anything, and a later failure is told in its own words only.
TEST_F(AdoTest, WarningsStopNothing) {
    server().openWarnings = {{"Changed database context to 'NBNData'.", "01000", 5701},
                             {"Changed language setting to Deutsch.", "01000", 5703}};
    server().Answer("SELECT x FROM sample", adodouble::Batch{{Result::RowSet({"x"}, {{Value::Integer(1)}})},
                                                             {{"Warning: Null value is eliminated by an aggregate or "
                                                               "other SET operation.",
                                                               "01003", 8153}}});
    server().Answer("UPDATE sample SET x = 1", {Result::Failure({{"Invalid column name 'x'.", "42S22", 207}})});
    const auto connection = Open();
    EXPECT_EQ(connection->QueryFirstRow("SELECT x FROM sample")[0].Text(), "1");
    EXPECT_EQ(DatabaseFailure([&] { connection->Execute("UPDATE sample SET x = 1"); }), "Invalid column name 'x'.");
}

TEST_F(AdoTest, OpeningFailsWithTheProvidersText) {
    server().openFailure = {{"Login failed for user 'NT AUTHORITY\\ANONYMOUS LOGON'.", "28000", 18456}};
    EXPECT_EQ(DatabaseFailure([&] { Open(); }), "Login failed for user 'NT AUTHORITY\\ANONYMOUS LOGON'.");
    server().openFailure.clear();
    server().DropConnection();
    EXPECT_EQ(DatabaseFailure([&] { Open(); }),
              "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.");
    EXPECT_EQ(server().calls, (std::vector<std::string>{"Open failed", "Open failed"}));
}

// Login prompting is off for the provider the connection opens with. ADO's documentation sets
// the Provider before it sets Prompt: the dynamic properties are the named provider's, and
// without a provider named they are those of ADO's default provider (MSDASQL). The double
// lets a provider named only at Open start with its own defaults (one that would ask).
TEST_F(AdoTest, PromptingIsOffForTheProviderThatOpens) {
    { const auto connection = Open(); }
    EXPECT_EQ(server().promptAtOpen, std::vector<long>{kPromptNever});
}

TEST_F(AdoTest, TheHostIsHandedADOsOwnConnection) {
    const auto connection = Open();
    EXPECT_EQ(connection->GetDialect(), db::Dialect::TSql);
    IUnknown* object = connection->ComObject();
    ASSERT_NE(object, nullptr);
    com::ComPtr<IDispatch> dispatch;
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
    const IID connectionInterface = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
    com::ComPtr<IUnknown> same;
    EXPECT_EQ(object->QueryInterface(connectionInterface, same.put_void()), S_OK);
}

}  // namespace
}  // namespace tamsel::test
