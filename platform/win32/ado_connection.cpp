#include "platform/win32/ado_connection.h"

#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/dataaccess/provider_errors.h"
#include "platform/dataaccess/sql_batch.h"
#include "platform/win32/ado_values.h"

#include <windows.h>
// MinGW's adoint.h names each coclass in a bare declaration ("Connection;") that GCC refuses
// in C++ unless -fpermissive is given, which the build sets for this file alone; inside the
// system header the relaxed rule then stays silent.
#include <adoint.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace tamsel::ado {

namespace {

// ADO's class identities, and the interface identities of ADO 2.8 (msado15.dll): every ADO
// since answers them with the same 32-bit virtual tables as the newer identities in MinGW's
// headers, and Wine's ADO answers only them.
constexpr CLSID kConnectionClass = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr CLSID kCommandClass = {0x00000507, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr IID kConnectionInterface = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr IID kCommandInterface = {0xB08400BD, 0xF9D1, 0x4D02, {0xB8, 0x56, 0x71, 0xD5, 0xDB, 0xA1, 0x23, 0xE9}};

constexpr const char* kNoCurrentRow =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
constexpr const char* kNoRowSet = "Operation is not allowed when the object is closed.";

// An optional argument left out, as automation callers leave it.
VARIANT MissingArgument() {
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

// ADO 2.8's identity {number-0000-0010-8000-00AA006D2EA4} of an interface the layer calls.
constexpr IID AdoInterface(unsigned long number) {
    return {number, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
}

// The interface each call goes through, which ADO's ISupportErrorInfo is asked about.
const IID& CalledInterface(_ADOConnection*) { return kConnectionInterface; }
const IID& CalledInterface(_ADOCommand*) { return kCommandInterface; }
const IID& CalledInterface(_ADORecordset*) {
    static constexpr IID recordset = AdoInterface(0x556);
    return recordset;
}
const IID& CalledInterface(ADOFields*) {
    static constexpr IID fields = AdoInterface(0x564);
    return fields;
}
const IID& CalledInterface(ADOField*) {
    static constexpr IID field = AdoInterface(0x569);
    return field;
}
const IID& CalledInterface(ADOParameters*) {
    static constexpr IID parameters = AdoInterface(0x50D);
    return parameters;
}

// The provider's words for the failure hr of a call on object: the connection's Errors
// collection, else the COM error information the object vouches for, else what and the status
// (no object: a system call).
template <typename Called>
std::string FailureText(_ADOConnection* connection, HRESULT hr, Called* object, const char* what) {
    std::vector<dataaccess::ProviderError> errors;
    com::ComPtr<ADOErrors> collection;
    long count = 0;
    std::string fallback = com::VouchedErrorDescription(object, CalledInterface(object));
    if (connection != nullptr && SUCCEEDED(connection->get_Errors(collection.put())) && collection &&
        SUCCEEDED(collection->get_Count(&count))) {
        for (long i = 0; i < count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            com::ComPtr<ADOError> error;
            if (FAILED(collection->get_Item(index, error.put())) || !error)
                continue;
            com::UniqueBstr description;
            com::UniqueBstr state;
            long native = 0;
            error->get_Description(description.put());
            error->get_SQLState(state.put());
            error->get_NativeError(&native);
            errors.push_back({description.Utf8(), state.Utf8(), native});
        }
        collection->Clear();
    }
    if (fallback.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "%s (ADO error 0x%08lX)", what, static_cast<unsigned long>(hr));
        fallback = text;
    }
    return dataaccess::ComposeErrorText(errors, fallback);
}

class AdoConnection final : public db::Connection {
public:
    explicit AdoConnection(com::ComPtr<_ADOConnection> connection) : connection_(std::move(connection)) {}
    ~AdoConnection() override {
        if (inTransaction_)
            connection_->RollbackTrans();
        connection_->Close();
    }

    // Statements are SQL Server's: ADO serves the host's SQL Server database.
    db::Dialect GetDialect() const override { return db::Dialect::TSql; }

    db::Row QueryFirstRow(const std::string& sql) override {
        const com::UniqueBstr text = com::UniqueBstr::FromUtf8(sql);
        com::ComPtr<_ADORecordset> results;
        UniqueVariant affected;
        Check(connection_->Execute(text.get(), affected.get(), adCmdText, results.put()), "The statement failed");
        com::ComPtr<_ADORecordset> rows = FirstRowSet(std::move(results));
        if (!rows)
            throw db::DatabaseError(kNoRowSet);
        if (AtEnd(rows.get()))
            throw db::DatabaseError(kNoCurrentRow);
        com::ComPtr<ADOFields> fields;
        Check(rows->get_Fields(fields.put()), rows.get(), "Cannot read the columns");
        long count = 0;
        Check(fields->get_Count(&count), fields.get(), "Cannot read the columns");
        db::Row row;
        for (long i = 0; i < count; ++i)
            row.push_back(ReadField(fields.get(), i));
        rows->Close();
        return row;
    }

    void Execute(const std::string& sql) override {
        const com::UniqueBstr text = com::UniqueBstr::FromUtf8(sql);
        // No records: the provider runs the whole batch and reports the first failure.
        UniqueVariant affected;
        // ADO leaves the recordset out for no records; Wine's ADO writes it all the same.
        com::ComPtr<_ADORecordset> none;
        Check(connection_->Execute(text.get(), affected.get(),
                                   static_cast<long>(adCmdText) | static_cast<long>(adExecuteNoRecords), none.put()),
              "The statement failed");
    }

    std::vector<std::string> QueryKeyColumn(const std::string& sql, const std::string& key) override {
        com::ComPtr<_ADOCommand> command;
        Check(CoCreateInstance(kCommandClass, nullptr, CLSCTX_INPROC_SERVER, kCommandInterface, command.put_void()),
              static_cast<_ADOCommand*>(nullptr), "Cannot create an ADO command");
        Check(command->putref_ActiveConnection(connection_.get()), command.get(), "Cannot use the connection");
        const dataaccess::MarkedStatement marked = dataaccess::ReplaceKeyMarker(sql, db::Dialect::TSql);
        const com::UniqueBstr text = com::UniqueBstr::FromUtf8(marked.text);
        Check(command->put_CommandText(text.get()), command.get(), "Cannot set the query");
        Check(command->put_CommandType(adCmdText), command.get(), "Cannot set the query");
        Check(command->put_Prepared(VARIANT_TRUE), command.get(), "Cannot prepare the query");
        com::ComPtr<ADOParameters> parameters;
        Check(command->get_Parameters(parameters.put()), command.get(), "Cannot bind the key");
        const com::UniqueBstr name = com::UniqueBstr::FromUtf8("keyvalue");
        const com::UniqueBstr keyText = com::UniqueBstr::FromUtf8(key);
        for (int i = 0; i < marked.markerCount; ++i) {
            // Each "?" stands for the key, a Unicode string.
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_BSTR;
            value.bstrVal = keyText.get();  // borrowed: CreateParameter copies it
            const long size = static_cast<long>(std::max<UINT>(1, SysStringLen(keyText.get())));
            com::ComPtr<_ADOParameter> parameter;
            Check(command->CreateParameter(name.get(), adVarWChar, adParamInput, size, value, parameter.put()),
                  command.get(), "Cannot bind the key");
            Check(parameters->Append(parameter.get()), parameters.get(), "Cannot bind the key");
        }
        com::ComPtr<_ADORecordset> results;
        UniqueVariant affected;
        VARIANT noParameters = MissingArgument();
        Check(command->Execute(affected.get(), &noParameters, adCmdText, results.put()), command.get(), "The query failed");
        com::ComPtr<_ADORecordset> rows = FirstRowSet(std::move(results));
        if (!rows)
            throw db::DatabaseError(kNoRowSet);
        std::vector<std::string> column;
        com::ComPtr<ADOFields> fields;
        Check(rows->get_Fields(fields.put()), rows.get(), "Cannot read the columns");
        while (!AtEnd(rows.get())) {
            column.push_back(ReadField(fields.get(), 0).TextOrEmpty());
            Check(rows->MoveNext(), rows.get(), "Cannot read the next row");
        }
        rows->Close();
        return column;
    }

    void BeginTransaction() override {
        long level = 0;
        Check(connection_->BeginTrans(&level), "Cannot begin a transaction");
        inTransaction_ = true;
    }
    void CommitTransaction() override {
        inTransaction_ = false;
        const HRESULT hr = connection_->CommitTrans();
        if (FAILED(hr)) {
            const std::string text = FailureText(connection_.get(), hr, connection_.get(), "Cannot commit the transaction");
            connection_->RollbackTrans();  // nothing half done
            throw db::DatabaseError(text);
        }
    }
    void RollbackTransaction() override {
        inTransaction_ = false;
        Check(connection_->RollbackTrans(), "Cannot roll back the transaction");
    }

    // The host is handed ADO's own Connection object.
    IUnknown* ComObject() override { return connection_.get(); }

private:
    // A call on the connection, or on object.
    void Check(HRESULT hr, const char* what) const { Check(hr, connection_.get(), what); }
    template <typename Called>
    void Check(HRESULT hr, Called* object, const char* what) const {
        if (FAILED(hr))
            throw db::DatabaseError(FailureText(connection_.get(), hr, object, what));
    }

    bool AtEnd(_ADORecordset* rows) const {
        VARIANT_BOOL end = VARIANT_TRUE;
        Check(rows->get_EOF(&end), rows, "Cannot read the row set");
        return end != VARIANT_FALSE;
    }

    // The first result that carries rows: results of statements that only count rows are
    // closed recordsets and are passed over. nullptr when the batch has none.
    com::ComPtr<_ADORecordset> FirstRowSet(com::ComPtr<_ADORecordset> results) const {
        while (results) {
            LONG state = adStateClosed;
            Check(results->get_State(&state), results.get(), "Cannot read the result");
            if ((state & adStateOpen) != 0)
                return results;
            com::ComPtr<_ADORecordset> next;
            UniqueVariant affected;
            Check(results->NextRecordset(affected.get(), next.put()), results.get(), "The batch failed");
            results = std::move(next);
        }
        return results;
    }

    db::Field ReadField(ADOFields* fields, long index) const {
        VARIANT position;
        VariantInit(&position);
        position.vt = VT_I4;
        position.lVal = index;
        com::ComPtr<ADOField> field;
        Check(fields->get_Item(position, field.put()), fields, "Cannot read a column");
        UniqueVariant value;
        Check(field->get_Value(value.get()), field.get(), "Cannot read a value");
        return FieldFromVariant(*value);
    }

    com::ComPtr<_ADOConnection> connection_;
    bool inTransaction_ = false;
};

// Login prompting off: a string that does not suffice fails instead of showing a dialog.
// Providers without the property (they never prompt) are left as they are.
void TurnPromptingOff(_ADOConnection* connection) {
    com::ComPtr<ADOProperties> properties;
    if (FAILED(connection->get_Properties(properties.put())) || !properties)
        return;
    VARIANT name;
    VariantInit(&name);
    const com::UniqueBstr prompt = com::UniqueBstr::FromUtf8("Prompt");
    name.vt = VT_BSTR;
    name.bstrVal = prompt.get();
    com::ComPtr<ADOProperty> property;
    if (FAILED(properties->get_Item(name, property.put())) || !property) {
        // The failure is expected and ignored; its error information must not become the
        // message of a later failure that leaves none.
        com::ComPtr<IErrorInfo> left;
        GetErrorInfo(0, left.put());
        return;
    }
    VARIANT never;
    VariantInit(&never);
    never.vt = VT_I4;
    never.lVal = adPromptNever;
    property->put_Value(never);
}

}  // namespace

std::unique_ptr<db::Connection> OpenAdoConnection(const std::string& connectionString) {
    com::ComPtr<_ADOConnection> connection;
    HRESULT hr = CoCreateInstance(kConnectionClass, nullptr, CLSCTX_INPROC_SERVER, kConnectionInterface,
                                  connection.put_void());
    if (FAILED(hr))
        throw db::DatabaseError(FailureText(nullptr, hr, static_cast<_ADOConnection*>(nullptr), "ADO is not available"));
    // The string first: it names the provider, whose dynamic properties then hold Prompt. Read
    // before any provider is named, the Properties collection is that of ADO's default provider
    // (MSDASQL), and a Prompt set there does not reach the provider that Open then binds.
    const com::UniqueBstr text = com::UniqueBstr::FromUtf8(connectionString);
    hr = connection->put_ConnectionString(text.get());
    if (FAILED(hr))
        throw db::DatabaseError(FailureText(connection.get(), hr, connection.get(), "Cannot set the connection string"));
    TurnPromptingOff(connection.get());
    // The same string again as Open's argument: Wine's ADO opens only what it is handed there.
    const com::UniqueBstr none;
    hr = connection->Open(text.get(), none.get(), none.get(), adConnectUnspecified);
    if (FAILED(hr))
        throw db::DatabaseError(FailureText(connection.get(), hr, connection.get(), "Cannot open the connection"));
    return std::make_unique<AdoConnection>(std::move(connection));
}

}  // namespace tamsel::ado
