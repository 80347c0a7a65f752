// A double of Microsoft ActiveX Data Objects (ADO 2.x, msado15) for the tests of the ADO
// layer: Wine's ADO cannot return rows, so this small in-process ADO of our own stands in for
// it. It follows ADO's documented object model (Connection, Command, Parameters, Recordset,
// Fields, Errors, Properties, with the virtual tables of ADO's interfaces) and answers every
// statement from a script the test writes: the results of a batch in order (row counts as
// closed recordsets, row sets, failures), warnings, a failing commit, a link to the server that
// goes down. While an AdoDouble lives, the system's CoCreateInstance of ADO's Connection and
// Command classes on the creating thread gives the double's objects: its class objects are
// registered for this process only (CoRegisterClassObject), so the prefix's registry and the
// other suites running beside it never see them.
//
// Where ADO's documentation leaves a behaviour open, the double makes one choice, said here
// and at the place in the code:
// - A batch is run whole when it is executed (as SQL Server runs a batch it receives); its
//   results are handed out one by one: the first by Execute, each further one by
//   NextRecordset. A failure among the results fails the call that reaches it.
// - With adExecuteNoRecords the caller takes no results, so the first failure in the batch
//   fails Execute itself.
// - Warnings of a call that succeeds replace the Errors collection; ADO's own errors (not the
//   provider's) leave the collection as it is and reach the caller as COM error information.
// - Connection.Properties before the connection opens holds the dynamic properties of the
//   provider the connection string (or the Provider property) names, else of ADO's default
//   provider MSDASQL. A provider named anew by Open starts with its own defaults: what was set
//   on another provider's properties is not carried over.
// - A commit that fails leaves the transaction open or ends it, as the test says.
// - After the link to the server is lost, every call that reaches the server fails with the
//   provider's network error; the server has rolled back the open transaction. Closing such a
//   connection succeeds.
// - NextRecordset on a recordset the caller closed is refused as on any closed object.
// - A text parameter longer than its Size fails Execute, as the provider reports a binding it
//   cannot make ("Multiple-step OLE DB operation generated errors.").
// - The effects of a statement count (for Committed) only when its whole batch succeeded.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::test::adodouble {

// One column value as the provider hands it over: an owned VARIANT.
class Value {
public:
    Value();
    Value(const Value& other);
    Value& operator=(const Value& other);
    ~Value();

    static Value Null();
    static Value Text(const std::string& utf8);
    static Value Integer(long number);
    static Value Number(double number);

    const VARIANT& get() const { return value_; }
    void Set(const VARIANT& value);

private:
    VARIANT value_;
};

// One Error object of the Errors collection.
struct ProviderError {
    std::string description;
    std::string sqlState;
    long nativeError = 0;
    std::string source = "Microsoft OLE DB Provider for SQL Server";
    HRESULT number = E_FAIL;
};

// One result of a batch, in the order the provider returns them.
struct Result {
    enum class Kind { RowCount, Rows, Failure };
    Kind kind = Kind::RowCount;
    long rowCount = 0;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    std::vector<ProviderError> errors;

    static Result Count(long rows);
    static Result RowSet(std::vector<std::string> columns, std::vector<std::vector<Value>> rows);
    static Result Failure(std::vector<ProviderError> errors);
};

// What one statement text (a batch) gives: its results, and the warnings of a success.
struct Batch {
    std::vector<Result> results;
    std::vector<ProviderError> warnings;
};

// A parameter as the provider received it at Execute.
struct BoundParameter {
    std::string name;
    long type = 0;
    long direction = 0;
    long size = 0;
    VARTYPE valueType = VT_EMPTY;
    std::string value;  // a text value as UTF-8
};

// What the server answers and what it was asked; shared by every object the double makes.
struct Server {
    // The provider's answer to a statement text, matched exactly; a text without an answer
    // fails as the server refuses an unknown statement.
    void Answer(const std::string& sql, Batch batch);
    void Answer(const std::string& sql, std::vector<Result> results) { Answer(sql, Batch{std::move(results), {}}); }

    std::vector<std::pair<std::string, Batch>> answers;
    std::vector<ProviderError> openFailure;   // Open fails with these when not empty
    std::vector<ProviderError> openWarnings;  // Open succeeds with these warnings
    std::vector<ProviderError> commitFailure; // the next CommitTrans fails with these
    bool commitFailureEndsTransaction = false;
    bool linkDown = false;  // DropConnection
    // The Prompt value a freshly bound provider starts with; ADO leaves the default to the
    // provider, and the double takes one that would ask for what is missing.
    long defaultPrompt = 2;  // adPromptComplete

    // The link to the server goes down now.
    void DropConnection() { linkDown = true; }

    // What happened, in order: "Open", "Execute <sql>", "Execute no records <sql>",
    // "Command prepared <sql>" (or "Command <sql>"), "NextRecordset", "BeginTrans",
    // "CommitTrans", "RollbackTrans", "Close", and "... failed" for a call that failed.
    std::vector<std::string> calls;
    // Statement texts whose effects are committed, in order.
    std::vector<std::string> committed;
    // The parameters of each command execution.
    std::vector<std::vector<BoundParameter>> parameterSets;
    // The Prompt value of the provider the connection opened with, at each Open.
    std::vector<long> promptAtOpen;
    // ADO members the layer called that the double does not model ("Recordset.Filter").
    std::vector<std::string> unmodelled;
};

// The double's registration: made and destroyed on the thread (a single-threaded apartment)
// that creates ADO's objects.
class AdoDouble {
public:
    AdoDouble();
    ~AdoDouble();
    AdoDouble(const AdoDouble&) = delete;
    AdoDouble& operator=(const AdoDouble&) = delete;

    Server& server() { return *server_; }
    // The double's COM objects alive now (each Connection, Command, Recordset, collection, ...).
    static long LiveObjects();

private:
    std::shared_ptr<Server> server_;
    std::vector<DWORD> cookies_;
};

}  // namespace tamsel::test::adodouble
