#include "platform/win32/odbc_connection.h"

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/module_object.h"
#include "platform/dataaccess/connection_kind.h"
#include "platform/dataaccess/sql_batch.h"
#include "platform/dataaccess/value_text.h"
#include "platform/ports/text.h"
#include "platform/win32/odbc_handles.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tamsel::odbc {

namespace {

std::atomic<int> liveConnections{0};

// ADO's words for reading a row that is not there, and for a command that gave no row set,
// as the other data layers say them.
constexpr const char* kNoCurrentRow =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
constexpr const char* kNoRowSet = "Operation is not allowed when the object is closed.";

// Waiting this long (ms) for another SQLite writer before a statement fails as locked, as the
// embedded SQLite layer waits. The SQLite ODBC driver takes it from the connection string.
constexpr int kSqliteLockTimeout = 300;

std::u16string Wide(std::string_view text) { return port::Utf8ToUtf16(text); }
SQLWCHAR* Sql(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// The object handed to the host after opening, as ADO's Connection object is. It offers no
// members through late binding and lives by its reference count, as long as the host holds it
// (the module stays loaded meanwhile); the host may reach the connection's handle through it
// while the connection is open.
class ConnectionObject final : public com::NoLateBinding<IDispatch>,
                               public IOdbcConnectionAccess,
                               private com::ModuleObject {
public:
    ConnectionObject(SQLHDBC handle, db::Dialect dialect) : handle_(handle), dialect_(dialect) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IDispatch* self = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {IID_IDispatch, self},
                                                        {IID_IOdbcConnectionAccess, static_cast<IOdbcConnectionAccess*>(this)}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }
    void* STDMETHODCALLTYPE ConnectionHandle() override { return handle_; }
    int STDMETHODCALLTYPE DialectCode() override { return dialect_ == db::Dialect::SQLite ? 1 : 0; }
    void Detach() { handle_ = nullptr; }

private:
    friend class com::RefCount;  // the last Release deletes
    ~ConnectionObject() = default;
    com::RefCount refs_;
    SQLHDBC handle_;
    db::Dialect dialect_;
};

// How a column is read: as the number type it has, or as text.
enum class Reading { Integer, Double, Single, Decimal, Timestamp, Text };

Reading ReadingFor(SQLSMALLINT type, db::Dialect dialect) {
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Reading::Integer;
    case SQL_DOUBLE:
    case SQL_FLOAT:
        return Reading::Double;
    case SQL_REAL:
        return Reading::Single;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return Reading::Decimal;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_DATE:
        // SQLite keeps dates as the text that was stored; SQL Server as values.
        return dialect == db::Dialect::TSql ? Reading::Timestamp : Reading::Text;
    default:
        return Reading::Text;
    }
}

class OdbcConnection final : public db::Connection {
public:
    OdbcConnection(Environment environment, ConnectionHandle connection, db::Dialect dialect)
        : environment_(std::move(environment)), connection_(std::move(connection)), handle_(connection_.get()),
          dialect_(dialect), object_(new ConnectionObject(handle_, dialect)) {
        ++liveConnections;
    }
    // On a handle of another owner.
    OdbcConnection(SQLHDBC borrowed, db::Dialect dialect)
        : handle_(borrowed), dialect_(dialect), object_(new ConnectionObject(handle_, dialect)) {}
    ~OdbcConnection() override {
        object_->Detach();
        object_->Release();
        if (!connection_)
            return;  // borrowed: its owner ends it
        if (inTransaction_)
            SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK);
        --liveConnections;
    }

    db::Dialect GetDialect() const override { return dialect_; }

    using db::Connection::Execute;
    using db::Connection::QueryFirstRow;

    db::Row QueryFirstRow(const std::string& sql, const db::Parameters& parameters) override {
        std::optional<db::Row> first;
        Binding binding{nullptr, &parameters};
        const bool rowSet = Run(sql, binding, [&](SQLHSTMT statement, const std::vector<Reading>& readings) {
            db::Row row;
            for (std::size_t i = 0; i < readings.size(); ++i)
                row.push_back(ReadField(statement, static_cast<SQLUSMALLINT>(i + 1), readings[i]));
            first = std::move(row);
            return false;
        });
        if (!rowSet)
            throw db::DatabaseError(kNoRowSet);
        if (!first)
            throw db::DatabaseError(kNoCurrentRow);
        return std::move(*first);
    }

    void Execute(const std::string& sql, const db::Parameters& parameters) override {
        Binding binding{nullptr, &parameters};
        Run(sql, binding, [](SQLHSTMT, const std::vector<Reading>&) { return false; });
    }

    std::vector<std::string> QueryKeyColumn(const std::string& sql, const std::string& key) override {
        std::vector<std::string> column;
        Binding binding{&key, nullptr};
        const bool rowSet = Run(sql, binding, [&](SQLHSTMT statement, const std::vector<Reading>& readings) {
            column.push_back(ReadField(statement, 1, readings.front()).TextOrEmpty());
            return true;
        });
        if (!rowSet)
            throw db::DatabaseError(kNoRowSet);
        return column;
    }

    void BeginTransaction() override {
        if (inTransaction_)
            throw db::DatabaseError("A transaction is open already");
        Check(SQLSetConnectAttrW(handle_, SQL_ATTR_AUTOCOMMIT,
                                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), SQL_IS_UINTEGER),
              SQL_HANDLE_DBC, handle_, "Cannot begin a transaction");
        inTransaction_ = true;
    }
    void CommitTransaction() override { EndTransaction(SQL_COMMIT, "Cannot commit the transaction"); }
    void RollbackTransaction() override { EndTransaction(SQL_ROLLBACK, "Cannot roll back the transaction"); }

    IUnknown* ComObject() override { return static_cast<IDispatch*>(object_); }

private:
    using OnRow = std::function<bool(SQLHSTMT, const std::vector<Reading>&)>;

    // What a statement binds: the key to every ":keyvalue", or the parameters in order to the
    // markers "?" of the statements one after the other.
    struct Binding {
        const std::string* key;
        const db::Parameters* parameters;
        std::size_t next = 0;
    };

    // The longest value of an nvarchar(n) parameter; a longer one goes as nvarchar(max).
    static constexpr std::size_t kLongestWVarChar = 4000;

    void EndTransaction(SQLSMALLINT completion, const char* what) {
        if (!inTransaction_)
            throw db::DatabaseError("No transaction is open");
        // Back to autocommit whatever the outcome: a failed commit leaves nothing half done,
        // since the driver rolls back what it could not commit.
        const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, handle_, completion);
        const std::string failure = SQL_SUCCEEDED(ended) ? std::string() : DiagnosticText(SQL_HANDLE_DBC, handle_, what);
        if (!SQL_SUCCEEDED(ended) && completion == SQL_COMMIT)
            SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK);
        inTransaction_ = false;
        SQLSetConnectAttrW(handle_, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), SQL_IS_UINTEGER);
        if (!failure.empty())
            throw db::DatabaseError(failure);
    }

    // Runs sql as the database runs a batch: SQL Server takes it whole, the SQLite driver one
    // statement at a time. With key set, every ":keyvalue" becomes a parameter bound to it.
    // The rows of the first result that has columns (even none) go to onRow until it answers
    // false; later results are run, not read. Gives whether there was a row set.
    bool Run(const std::string& sql, Binding& binding, const OnRow& onRow) {
        bool rowSet = false;
        if (dialect_ == db::Dialect::SQLite) {
            for (const std::string& statement : dataaccess::SplitSqliteBatch(sql))
                RunStatement(statement, binding, onRow, rowSet);
        } else {
            RunStatement(sql, binding, onRow, rowSet);
        }
        if (binding.parameters != nullptr && binding.next != binding.parameters->size())
            throw db::DatabaseError("The statement has " + std::to_string(binding.next) + " markers for " +
                                    std::to_string(binding.parameters->size()) + " parameters");
        return rowSet;
    }

    void RunStatement(const std::string& sql, Binding& binding, const OnRow& onRow, bool& rowSet) {
        const std::string* key = binding.key;
        Statement statement;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, handle_, statement.put()), SQL_HANDLE_DBC,
              handle_, "Cannot make a statement");
        SQLHSTMT handle = statement.get();

        const dataaccess::MarkedStatement marked =
            key != nullptr ? dataaccess::ReplaceKeyMarker(sql, dialect_) : dataaccess::MarkedStatement{sql, 0};
        std::u16string text = Wide(marked.text);
        SQLRETURN rc = SQL_SUCCESS;
        std::u16string value;
        SQLLEN valueLength = 0;
        if (key != nullptr) {
            // The key query is prepared, its markers bound to the key as a Unicode string.
            Check(SQLPrepareW(handle, Sql(text), static_cast<SQLINTEGER>(text.size())), SQL_HANDLE_STMT, handle,
                  "Cannot prepare the query");
            value = Wide(*key);
            valueLength = static_cast<SQLLEN>(value.size() * sizeof(char16_t));
            for (int i = 1; i <= marked.markerCount; ++i) {
                Check(SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                       SQL_WVARCHAR, value.empty() ? 1 : value.size(), 0, Sql(value), valueLength,
                                       &valueLength),
                      SQL_HANDLE_STMT, handle, "Cannot bind the key");
            }
            rc = SQLExecute(handle);
        } else if (binding.parameters != nullptr && !binding.parameters->empty()) {
            rc = ExecuteWithParameters(handle, text, binding);
        } else {
            rc = SQLExecDirectW(handle, Sql(text), static_cast<SQLINTEGER>(text.size()));
        }
        // Results: the first with columns is read; row counts are passed over; every result is
        // walked so that a failing statement later in the batch fails the call.
        for (;;) {
            if (rc == SQL_NO_DATA)
                rc = SQL_SUCCESS;  // a statement that touched no row
            Check(rc, SQL_HANDLE_STMT, handle, "The statement failed");
            SQLSMALLINT columns = 0;
            Check(SQLNumResultCols(handle, &columns), SQL_HANDLE_STMT, handle, "Cannot read the result");
            if (columns > 0 && !rowSet) {
                rowSet = true;
                ReadRows(handle, columns, onRow);
            }
            rc = SQLMoreResults(handle);
            if (rc == SQL_NO_DATA)
                return;
        }
    }

    // Prepares text and binds its markers to the next parameters, each a Unicode string with
    // its length (a NUL inside stays part of it): up to 4,000 characters as SQL_WVARCHAR, longer
    // ones as SQL_WLONGVARCHAR (nvarchar(max)), so that no value is cut.
    SQLRETURN ExecuteWithParameters(SQLHSTMT handle, std::u16string& text, Binding& binding) {
        Check(SQLPrepareW(handle, Sql(text), static_cast<SQLINTEGER>(text.size())), SQL_HANDLE_STMT, handle,
              "Cannot prepare the statement");
        SQLSMALLINT markers = 0;
        Check(SQLNumParams(handle, &markers), SQL_HANDLE_STMT, handle, "Cannot count the markers");
        std::vector<std::u16string> values;
        std::vector<SQLLEN> lengths;
        values.reserve(static_cast<std::size_t>(markers));
        lengths.reserve(static_cast<std::size_t>(markers));
        for (SQLSMALLINT i = 1; i <= markers; ++i) {
            if (binding.next >= binding.parameters->size())
                throw db::DatabaseError("The statement has more markers than the " +
                                        std::to_string(binding.parameters->size()) + " parameters");
            values.push_back(Wide((*binding.parameters)[binding.next++]));
            std::u16string& value = values.back();
            lengths.push_back(static_cast<SQLLEN>(value.size() * sizeof(char16_t)));
            const SQLSMALLINT type = value.size() > kLongestWVarChar ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            Check(SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i), SQL_PARAM_INPUT, SQL_C_WCHAR, type,
                                   value.empty() ? 1 : value.size(), 0, Sql(value), lengths.back(), &lengths.back()),
                  SQL_HANDLE_STMT, handle, "Cannot bind a value");
        }
        return SQLExecute(handle);
    }

    void ReadRows(SQLHSTMT handle, SQLSMALLINT columns, const OnRow& onRow) {
        std::vector<Reading> readings;
        for (SQLSMALLINT i = 1; i <= columns; ++i) {
            SQLLEN type = 0;
            Check(SQLColAttributeW(handle, static_cast<SQLUSMALLINT>(i), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type),
                  SQL_HANDLE_STMT, handle, "Cannot read the column type");
            readings.push_back(ReadingFor(static_cast<SQLSMALLINT>(type), dialect_));
        }
        for (;;) {
            const SQLRETURN fetched = SQLFetch(handle);
            if (fetched == SQL_NO_DATA)
                return;
            Check(fetched, SQL_HANDLE_STMT, handle, "Cannot read a row");
            if (!onRow(handle, readings))
                return;  // the rest of this row set is passed over by SQLMoreResults
        }
    }

    static db::Field ReadField(SQLHSTMT handle, SQLUSMALLINT column, Reading reading) {
        SQLLEN indicator = 0;
        const auto get = [&](SQLSMALLINT cType, void* target, SQLLEN size) {
            Check(SQLGetData(handle, column, cType, target, size, &indicator), SQL_HANDLE_STMT, handle,
                  "Cannot read a value");
            return indicator != SQL_NULL_DATA;
        };
        switch (reading) {
        case Reading::Integer: {
            SQLBIGINT value = 0;
            return get(SQL_C_SBIGINT, &value, 0) ? db::Field(std::to_string(value)) : db::Field();
        }
        case Reading::Double: {
            double value = 0;
            return get(SQL_C_DOUBLE, &value, 0) ? db::Field(dataaccess::DoubleText(value)) : db::Field();
        }
        case Reading::Single: {
            float value = 0;
            return get(SQL_C_FLOAT, &value, 0) ? db::Field(dataaccess::SingleText(value)) : db::Field();
        }
        case Reading::Timestamp: {
            SQL_TIMESTAMP_STRUCT value{};
            if (!get(SQL_C_TYPE_TIMESTAMP, &value, sizeof value))
                return db::Field();
            return db::Field(dataaccess::DateTimeText(value.year, value.month, value.day, value.hour, value.minute,
                                                      value.second, static_cast<int>(value.fraction / 1000000)));
        }
        case Reading::Decimal:
        case Reading::Text:
            break;
        }
        // Text in pieces: each call gives what fits, the last one the rest.
        std::u16string text;
        char16_t buffer[2048];
        for (;;) {
            const SQLRETURN rc = SQLGetData(handle, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            Check(rc, SQL_HANDLE_STMT, handle, "Cannot read a value");
            if (indicator == SQL_NULL_DATA)
                return db::Field();
            const std::size_t capacity = sizeof buffer / sizeof(char16_t) - 1;
            const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(char16_t) > capacity
                                        ? capacity
                                        : static_cast<std::size_t>(indicator) / sizeof(char16_t);
            text.append(buffer, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        std::string utf8 = port::Utf16ToUtf8(text);
        return db::Field(reading == Reading::Decimal ? dataaccess::TrimDecimalText(utf8) : std::move(utf8));
    }

    Environment environment_;
    ConnectionHandle connection_;  // empty for a borrowed handle
    SQLHDBC handle_;
    db::Dialect dialect_;
    ConnectionObject* object_;  // one reference, ours
    bool inTransaction_ = false;
};

db::Dialect DialectOf(SQLHDBC connection) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    Check(SQLGetInfoW(connection, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC, connection,
          "Cannot read the database's product name");
    const std::string product = port::Utf16ToUtf8(std::u16string_view(
        reinterpret_cast<const char16_t*>(name), std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 255)));
    if (product == "SQLite")
        return db::Dialect::SQLite;
    if (product == "Microsoft SQL Server")
        return db::Dialect::TSql;
    throw db::DatabaseError("The database \"" + product + "\" is neither SQL Server nor SQLite");
}

}  // namespace

std::unique_ptr<db::Connection> OpenOdbcConnection(const std::string& connectionString) {
    Environment environment;
    Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, environment.put()), SQL_HANDLE_ENV, SQL_NULL_HANDLE,
          "Cannot start ODBC");
    Check(SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0),
          SQL_HANDLE_ENV, environment.get(), "Cannot start ODBC 3");
    ConnectionHandle connection;
    Check(SQLAllocHandle(SQL_HANDLE_DBC, environment.get(), connection.put()), SQL_HANDLE_ENV, environment.get(),
          "Cannot make a connection");

    std::u16string text = Wide(dataaccess::WithSqliteLockTimeout(connectionString, kSqliteLockTimeout));
    SQLSMALLINT completedLength = 0;
    // No window and no prompt: a string that does not suffice fails instead of asking the user.
    Check(SQLDriverConnectW(connection.get(), nullptr, Sql(text), static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                            &completedLength, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, connection.get(), "Cannot connect");
    connection.MarkConnected();

    const db::Dialect dialect = DialectOf(connection.get());
    auto opened = std::make_unique<OdbcConnection>(std::move(environment), std::move(connection), dialect);
    if (dialect == db::Dialect::SQLite) {
        // As the embedded SQLite layer opens: the file must be a database, references are
        // enforced, a commit is on disk when it returns.
        opened->QueryFirstRow("SELECT count(*) FROM sqlite_master");
        opened->Execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
    }
    return opened;
}

std::unique_ptr<db::Connection> BorrowOdbcConnection(void* connectionHandle, db::Dialect dialect) {
    if (connectionHandle == nullptr)
        throw db::DatabaseError("The connection is closed");
    return std::make_unique<OdbcConnection>(static_cast<SQLHDBC>(connectionHandle), dialect);
}

int LiveOdbcConnections() { return liveConnections.load(); }

}  // namespace tamsel::odbc
