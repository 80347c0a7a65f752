// Opening the host database through the host's settings object, guarded and unguarded, and
// the key query of the commands.
#include "host_fixture.h"

#include "environment/host_connection.h"
#include "platform/com/com_error.h"
#include "platform/sqlite/connection_object.h"
#include "platform/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tamsel {
namespace {

using test::DialogRecorder;
using test::HostFixture;

// Nothing of an opening outlives it.
void ExpectNothingLeft() {
    // The three counts must all be back at zero once a test's connections have gone out of scope,
    // so a connection, connection object or host object that an opening failed to release shows up
    // here.
    EXPECT_EQ(sqlite::LiveConnections(), 0);
    EXPECT_EQ(sqlite::LiveConnectionObjects(), 0);
    EXPECT_EQ(hostdb::LiveHostObjects(), 0);
}

// HostFixture registers the host settings class for a fresh demo database. OpenHostConnection must
// read the connection string once and call ConnectionOpened once. The returned connection must
// then see the demo's 7 sample rows and give the demo user's key.
TEST(OpenHostConnection, OpensTheHostsDatabaseAndAnnouncesTheConnection) {
    HostFixture host;
    {
        // The inner scope ends here, before ExpectNothingLeft, so the connection's destructor has
        // run by the time the counts are read.
        const env::HostConnection connection = env::OpenHostConnection();
        EXPECT_EQ(host.log().connectionStringCalls, 1);
        EXPECT_EQ(host.log().connectionOpenedCalls, 1) << "announced before the first statement";
        EXPECT_EQ(connection.db().QueryFirstRow("SELECT count(*) FROM sample")[0].AsInteger(), 7);
        EXPECT_EQ(env::GetCurrentUserKey(connection), hostdb::kDemoUserKey);
    }
    ExpectNothingLeft();
}

// No fixture is built, so no class is registered under the ProgID. Both openings must throw a
// ComError whose text names the ProgID. The guard shows no box, because only database errors reach
// its dialog.
TEST(OpenHostConnection, WithoutTheHostsClassTheErrorNamesTheProgId) {
    // Each pass makes its own DialogRecorder, so a dialog from the unguarded pass can never count
    // in the guarded one.
    for (const bool guarded : {false, true}) {
        DialogRecorder dialogs;
        try {
            if (guarded)
                env::OpenHostConnectionGuarded();
            else
                env::OpenHostConnection();
            // FAIL returns from the whole test body, so if one opening succeeds, the remaining
            // pass and the leak check are skipped.
            FAIL() << "no host is registered";
        } catch (const com::ComError& e) {
            EXPECT_STREQ(e.what(), "Invalid class string, ProgID: \"Recorder2000.AutoApplicationSettings\"");
            // FAILED is true for any negative HRESULT, so this checks only that the status is an
            // error, not which error it is.
            EXPECT_TRUE(FAILED(e.Status()));
        }
        EXPECT_TRUE(dialogs.dialogs().empty()) << "not a database error: no box of the guard";
    }
    ExpectNothingLeft();
}

// A host of another make: its object offers only IDispatch, or its calls fail with a message
// it vouches for (ISupportErrorInfo), as automation servers do.
class OtherHost final : public IHostApplicationSettings, public IClassFactory, public ISupportErrorInfo {
public:
    // NoSettingsInterface refuses only the settings interface in QueryInterface.
    // RefusesConnectionString fails GetConnectionString with posted error info. RefusesConnection
    // hands out the string, and then ConnectionOpened fails, as it does for every kind.
    enum class Kind { NoSettingsInterface, RefusesConnectionString, RefusesConnection };
    OtherHost(Kind kind, std::string connectionString) : kind_(kind), connectionString_(std::move(connectionString)) {}

    // *object is cleared first, so a refused interface leaves null. IUnknown and IDispatch resolve
    // to the settings base even for NoSettingsInterface. That kind can therefore still be created
    // and asked for IDispatch, while IID_IHostApplicationSettings alone gets E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch ||
            (riid == IID_IHostApplicationSettings && kind_ != Kind::NoSettingsInterface))
            *object = static_cast<IHostApplicationSettings*>(this);
        else if (riid == IID_IClassFactory)
            *object = static_cast<IClassFactory*>(this);
        else if (riid == IID_ISupportErrorInfo)
            *object = static_cast<ISupportErrorInfo*>(this);
        else
            return E_NOINTERFACE;
        // Every successful query hands out one reference that the caller must Release. The count
        // checked after each case depends on this balance.
        AddRef();
        return S_OK;
    }
    // Only the settings interface is declared to carry error info. A caller that asks
    // ISupportErrorInfo therefore takes the posted message for settings calls and gets S_FALSE for
    // every other interface.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_IHostApplicationSettings ? S_OK : S_FALSE;
    }
    // Release never deletes, because the object lives on the test's stack. The count left after a
    // case shows who still holds a reference.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // The IDispatch methods exist only to complete the interface, and each of them returns
    // E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // Every settings method except GetConnectionString and ConnectionOpened returns E_NOTIMPL, so
    // opening can fail only through those two calls or through QueryInterface.
    HRESULT STDMETHODCALLTYPE GetCurrentUser(IHostUser**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNewKey(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall16() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall17() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SettingsCall19() override { return E_NOTIMPL; }
    // For RefusesConnectionString, the error info is posted before E_FAIL is returned, so the
    // caller's ComError carries that message. Otherwise the BSTR built from the UTF-8 string is
    // released from its UniqueBstr into *text, and the caller owns it.
    HRESULT STDMETHODCALLTYPE GetConnectionString(BSTR* text) override {
        if (kind_ == Kind::RefusesConnectionString) {
            com::PostErrorInfo("Keine Datenbank ausgewählt", "Host");
            return E_FAIL;
        }
        *text = com::UniqueBstr::FromUtf8(connectionString_).release();
        return S_OK;
    }
    // This fails for every kind, but only RefusesConnection gets this far. By then the connection
    // string has been read and a database connection made, and the test requires that connection
    // to be released again.
    HRESULT STDMETHODCALLTYPE ConnectionOpened(IDispatch*) override {
        com::PostErrorInfo("Verbindung abgelehnt", "Host");
        return E_FAIL;
    }
    // Creation just queries this same object, so each instance COM hands out is the registered
    // object itself, holding one more reference.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** object) override {
        return QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    // The count starts at 0. Registering the class object adds the one reference the class table
    // keeps, which is the 1 expected after each case.
    std::atomic<ULONG> refs{0};

private:
    Kind kind_;
    std::string connectionString_;
};

// Registers an OtherHost under the host's ProgID for one test.
class OtherHostRegistration {
public:
    // The object is registered for in-process use with REGCLS_MULTIPLEUSE, so every creation
    // during the test reuses it. The ProgID is then mapped to kClsid, so the opening code finds
    // this object by name.
    explicit OtherHostRegistration(OtherHost& host) {
        EXPECT_EQ(CoRegisterClassObject(kClsid, static_cast<IClassFactory*>(&host), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie_),
                  S_OK);
        EXPECT_EQ(TamselRegisterProgID(u"Recorder2000.AutoApplicationSettings", kClsid), S_OK);
    }
    // Both registrations are undone in reverse order. Revoking the class object drops the
    // reference the class table held.
    ~OtherHostRegistration() {
        TamselRevokeProgID(u"Recorder2000.AutoApplicationSettings");
        CoRevokeClassObject(cookie_);
    }
    // A copy would revoke the same cookie and ProgID a second time.
    OtherHostRegistration(const OtherHostRegistration&) = delete;
    OtherHostRegistration& operator=(const OtherHostRegistration&) = delete;

private:
    static constexpr CLSID kClsid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
    // CoRegisterClassObject fills this in, and the destructor needs it to revoke the registration.
    DWORD cookie_ = 0;
};

// For each kind, both openings must throw a ComError with the expected status and message and show
// no dialog. Afterwards, no SQLite connection may be left, and no host reference except the class
// table's.
TEST(OpenHostConnection, FailuresOfTheHostObjectPropagateAndReleaseEverything) {
    test::TempDir dir;
    const std::string path = dir.str() + "/host.db";
    // This is a real database file, so the string handed out for RefusesConnection does open, and
    // that case fails only later, in ConnectionOpened.
    hostdb::CreateDemoDatabase(path);
    struct Case {
        OtherHost::Kind kind;
        HRESULT status;
        std::string message;
    };
    const Case cases[] = {
        {OtherHost::Kind::NoSettingsInterface, E_NOINTERFACE, "No such interface supported"},
        {OtherHost::Kind::RefusesConnectionString, E_FAIL, "Keine Datenbank ausgewählt"},
        {OtherHost::Kind::RefusesConnection, E_FAIL, "Verbindung abgelehnt"},
    };
    for (const Case& c : cases) {
        // Locals are destroyed in reverse order, so the registration is revoked before the object
        // it points to is destroyed at the end of each case.
        OtherHost other(c.kind, hostdb::HostConnectionString(path));
        OtherHostRegistration registration(other);
        for (const bool guarded : {false, true}) {
            DialogRecorder dialogs;
            try {
                if (guarded)
                    env::OpenHostConnectionGuarded();
                else
                    env::OpenHostConnection();
                // Reached only if opening did not throw. FAIL then returns from the whole test.
                FAIL() << c.message;
            } catch (const com::ComError& e) {
                EXPECT_EQ(e.Status(), c.status);
                EXPECT_EQ(e.what(), c.message);
            }
            EXPECT_TRUE(dialogs.dialogs().empty()) << c.message;
        }
        // Every reference taken through QueryInterface and CreateInstance must have been released,
        // whichever step the opening failed at.
        EXPECT_EQ(other.refs.load(), 1u) << "only the class table holds the host: " << c.message;
        EXPECT_EQ(sqlite::LiveConnections(), 0) << c.message;
        EXPECT_EQ(sqlite::LiveConnectionObjects(), 0) << c.message;
    }
}

// Three strings the host might hand out that opening rejects: a provider other than SQLite, a
// missing file, and a file that is no database. Guarded, the opening returns an empty optional and
// shows one box. Unguarded, it throws DatabaseError with no box. ConnectionOpened is never reached
// in either case.
TEST(OpenHostConnectionGuarded, ARejectedConnectionStringShowsErrorWhileConnecting) {
    test::TempDir dir;
    // 4096 bytes of 'x' make a file that SQLite cannot read as a database.
    test::WriteFile(dir.path() / "corrupt.db", std::string(4096, 'x'));
    const std::string rejected[] = {
        "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=NBNData;Data Source=server",
        "Provider=SQLite;Data Source=" + dir.str() + "/missing.db",
        "Provider=SQLite;Data Source=" + dir.str() + "/corrupt.db",
    };
    for (const std::string& connectionString : rejected) {
        // Each string gets a fresh registration, so its log counts only that string's calls. It is
        // revoked at the end of the loop body.
        hostdb::HostSettingsRegistration registration({connectionString, hostdb::kDemoUserKey});
        {
            DialogRecorder dialogs;
            EXPECT_FALSE(env::OpenHostConnectionGuarded().has_value());
            EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while connecting"}) << connectionString;
            // Zero calls means a failed open never announces a connection to the host.
            EXPECT_EQ(registration.log().connectionOpenedCalls, 0);
        }
        {
            DialogRecorder dialogs;
            EXPECT_THROW(env::OpenHostConnection(), db::DatabaseError) << "unguarded, the error propagates";
            EXPECT_TRUE(dialogs.dialogs().empty());
        }
        ExpectNothingLeft();
    }
    // Opening a missing file must not create it, and the corrupt file must keep its exact bytes,
    // so neither opening wrote anything.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.db")) << "nothing is written";
    EXPECT_EQ(test::ReadFile(dir.path() / "corrupt.db"), std::string(4096, 'x'));
}

TEST(OpenHostConnectionGuarded, ALockedDatabaseShowsErrorWhileConnecting) {
    HostFixture host;
    // In rollback-journal mode, the exclusive lock taken below keeps other connections from
    // reading. In WAL mode the guarded opening would succeed.
    host.UseRollbackJournal();
    {
        // two released: while the holder has one, the other waits idle and is checked as a new one is
        const auto first = host.Open();
        const auto second = host.Open();
    }
    const auto holder = host.Open();
    // BEGIN EXCLUSIVE takes the write lock at once, so the guarded opening's first statement fails
    // while this transaction lasts.
    holder->Execute("BEGIN EXCLUSIVE");
    DialogRecorder dialogs;
    EXPECT_FALSE(env::OpenHostConnectionGuarded().has_value());
    EXPECT_EQ(dialogs.Lines(), std::vector<std::string>{"error: Error while connecting"});
    // The lock is released before holder closes at scope end.
    holder->Execute("ROLLBACK");
}

// RunKeyQuery binds the key to :keyvalue and returns the first column of every row. A statement
// that fails to prepare, or one that yields no row set, makes it return a value that tests false
// and show one error box.
TEST(RunKeyQuery, ReturnsTheFirstColumnOrShowsErrorWhileDoingQuery) {
    HostFixture host;
    {
        DialogRecorder dialogs;
        const auto connection = env::OpenHostConnectionGuarded();
        ASSERT_TRUE(connection.has_value());
        // The statement uses CRLF line ends, which must not disturb preparing or binding.
        const std::string surveySamples =
            "select sa.sample_key from survey sv\r\njoin survey_event se on sv.survey_key = se.survey_key\r\n"
            "join sample sa on sa.survey_event_key = se.survey_event_key\r\nwhere sv.survey_key = :keyvalue\r\n"
            "order by sa.sample_key";
        // In the demo data, survey 3's samples are 6 and 7, returned in key order by the ORDER BY.
        EXPECT_EQ(env::RunKeyQuery(connection->db(), surveySamples, "TAMSEL0000000003"),
                  (std::vector<std::string>{"TAMSEL0000000006", "TAMSEL0000000007"}));
        // The quote in the key is bound as data, so the query just matches no survey.
        EXPECT_EQ(env::RunKeyQuery(connection->db(), surveySamples, "O'Brien"), std::vector<std::string>{});
        EXPECT_TRUE(dialogs.dialogs().empty());

        // The misspelt keyword makes preparing fail, which is the first of the two boxes checked
        // below.
        EXPECT_FALSE(env::RunKeyQuery(connection->db(), "selct sample_key from sample where x = :keyvalue", "k"));
        EXPECT_FALSE(env::RunKeyQuery(connection->db(), "create temp table t (a); drop table t", "k"))
            << "a command without a row set";
        EXPECT_EQ(dialogs.Lines(), (std::vector<std::string>{"error: Error while doing query",
                                                             "error: Error while doing query"}));
    }
    ExpectNothingLeft();
}

// New keys must skip a key already held by a row, must work inside an open transaction, and must
// be committed with it. An unknown table must fail with the host's own message.
TEST(HostSettings, NewKeysAreFreeAndMadeInsideTheCommandsTransaction) {
    HostFixture host;
    {
        const env::HostConnection connection = env::OpenHostConnection();
        // The demo's counter for sample_data stands at 6; a row with the next key is there already.
        connection.db().Execute(
            "INSERT INTO sample_data VALUES ('TAMSEL0000000007', '1', NULL, 'NBNSYS0000000003', 'NBNSYS0000000001', "
            "'TAMSEL0000000002', 'TAMSEL0000000001', GETDATE(), NULL, NULL, 'TAMSEL00')");
        // Both key calls run while this transaction is open on the same connection, and Commit
        // must keep their counter updates.
        db::Transaction transaction(connection.db());
        connection.db().Execute("DELETE FROM sample_data WHERE sample_key = 'TAMSEL0000000006'");
        // The counter stands at 6, and 7 is taken by the row inserted above, so the result is 8.
        // The deleted key 6 lies below the counter and is not reused.
        EXPECT_EQ(env::GetNewKey(connection, "sample_data"), "TAMSEL0000000008");
        // Each table has its own counter, so this key does not depend on sample_data's.
        EXPECT_EQ(env::GetNewKey(connection, "sample_admin_areas"), "TAMSEL0000000003");
        transaction.Commit();
        try {
            env::GetNewKey(connection, "no_such_table");
            ADD_FAILURE() << "a key for no table";
        } catch (const com::ComError& e) {
            EXPECT_STREQ(e.what(), "No table no_such_table to make a key for") << "the host's words, vouched for";
        }
    }
    // The fixture reads through its own connection after the test's connection has closed. The
    // committed counter row therefore shows 00000008: 7 was skipped and 8 was handed out.
    EXPECT_EQ(host.Value("SELECT LAST_KEY_TEXT FROM LAST_KEY WHERE TABLE_NAME = 'SAMPLE_DATA'"), "00000008");
    // All three calls reached the host, including the one that failed for an unknown table.
    EXPECT_EQ(host.log().newKeyCalls, 3);
    ExpectNothingLeft();
}

}  // namespace
}  // namespace tamsel
