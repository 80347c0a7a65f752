// The data-access port: a connection to the host database, text statements, and the
// prepared key query. On Windows this is ADO against SQL Server; elsewhere SQLite.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct IUnknown;

namespace tamsel::db {

// The SQL dialect a connection speaks; every statement is kept in both.
enum class Dialect { TSql, SQLite };

// Every failure of the database layer: opening, preparing, running, reading.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One column value of a row: a text (UTF-8) or NULL.
class Field {
public:
    Field() = default;
    explicit Field(std::string text) : text_(std::move(text)) {}

    bool IsNull() const { return !text_.has_value(); }
    // The text; reading a NULL as text fails with DatabaseError.
    const std::string& Text() const;
    // The text, or "" for NULL.
    std::string TextOrEmpty() const { return text_.value_or(std::string()); }
    // The value as a number; fails with DatabaseError for NULL or a text that is no number.
    double AsDouble() const;
    long long AsInteger() const;

private:
    std::optional<std::string> text_;
};

using Row = std::vector<Field>;

// Values bound in order to the markers "?" of a statement, each as a Unicode string. A bound
// value never becomes statement text: T-SQL's rules for literals (a backslash before a line
// break vanishes, joined strings are cut at 8,000 bytes, NUL ends the text) never touch it.
using Parameters = std::vector<std::string>;

class Connection {
public:
    virtual ~Connection() = default;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual Dialect GetDialect() const = 0;
    // Runs a text statement, its markers "?" bound to parameters in order, and returns its
    // first row; a statement without a row fails with DatabaseError ("no current row"). A
    // count of markers other than that of the parameters fails with DatabaseError.
    virtual Row QueryFirstRow(const std::string& sql, const Parameters& parameters) = 0;
    Row QueryFirstRow(const std::string& sql) { return QueryFirstRow(sql, Parameters()); }
    // Runs a statement (or batch) that returns no records, its markers bound as above.
    virtual void Execute(const std::string& sql, const Parameters& parameters) = 0;
    void Execute(const std::string& sql) { Execute(sql, Parameters()); }
    // The prepared key query: sql holds the marker ":keyvalue" once; it is bound to key as a
    // string. Results that carry only a row count are passed over; the first column of every
    // row of the first row set is returned (NULL as ""). No row set at all fails.
    virtual std::vector<std::string> QueryKeyColumn(const std::string& sql, const std::string& key) = 0;

    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

    // The connection's own COM object, as handed to the host after opening. Not AddRef'd.
    virtual IUnknown* ComObject() = 0;
};

// Opens a connection from an ADO-style connection string; throws DatabaseError.
// The SQLite form is "Provider=SQLite;Data Source=PATH" with optional ";Extension=PATH".
std::unique_ptr<Connection> OpenConnection(const std::string& connectionString);

// Both statements or neither: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) {
        connection_.BeginTransaction();
    }
    ~Transaction() {
        if (!done_) {
            try {
                connection_.RollbackTransaction();
            } catch (...) {
                // the connection is going away with its open transaction; nothing to add
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        connection_.CommitTransaction();
        done_ = true;
    }

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace tamsel::db
