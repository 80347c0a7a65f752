// The double's ADO objects, each with the virtual table of its ADO interface as MinGW's
// adoint.h declares it (the layer under test is compiled against the same declarations; the
// layouts are those of ADO 2.x's msado15). Members the layer has no use for answer E_NOTIMPL
// and are recorded, so a test sees when the layer starts to rely on one.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "tests/ado/double/ado_double.h"

#include <windows.h>
#include <adoint.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::test::adodouble {

// ADO's own errors (ErrorValueEnum): FACILITY_CONTROL statuses with ADO's texts.
enum class AdoErrorCode : long {
    InvalidArgument = 3001,
    NoCurrentRecord = 3021,
    InTransaction = 3246,
    ItemNotFound = 3265,
    ObjectClosed = 3704,
    ObjectOpen = 3705,
    InvalidParameterInfo = 3708,
    InvalidConnection = 3709,
};

// Fails with ADO's own error: COM error information carries its text; the Errors collection,
// which holds the provider's errors only, stays as it is.
HRESULT AdoFailure(AdoErrorCode code);

// Whether iid is one of ADO's interface identities {NUMBER-0000-0010-8000-00AA006D2EA4}.
bool IsAdoInterface(REFIID iid, std::initializer_list<unsigned long> numbers);

// The double's own identities, by which it finds its objects behind ADO's interfaces.
constexpr IID kDoubleConnectionIid = {0x6b1f3c2e, 0x41d7, 0x4a5e, {0x9c, 0x1a, 0x2f, 0x6d, 0x8e, 0x03, 0x7b, 0x51}};
constexpr IID kDoubleParameterIid = {0x6b1f3c2f, 0x41d7, 0x4a5e, {0x9c, 0x1a, 0x2f, 0x6d, 0x8e, 0x03, 0x7b, 0x51}};

// Records a call of a member the double does not model.
HRESULT Unmodelled(const char* member);

#define TAMSEL_ADO_UNMODELLED(Object, name, params) \
    HRESULT STDMETHODCALLTYPE name params override { return Unmodelled(#Object "." #name); }

void CountLiveObject(int change);

// The reference count, QueryInterface over the identities a class answers, IDispatch without
// late binding (the layer calls through the virtual tables), and the count of live objects.
// ADO's objects vouch for their error information on each of their interfaces
// (ISupportErrorInfo), as every failing call of theirs sets it.
template <typename Interface>
class DoubleObject : public com::NoLateBinding<Interface>, public ISupportErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || Answers(iid)) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
            *out = static_cast<ISupportErrorInfo*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        return IsEqualIID(iid, IID_IDispatch) || Answers(iid) ? S_OK : S_FALSE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }
    // Public for the last Release, which deletes through this class.
    virtual ~DoubleObject() { CountLiveObject(-1); }

protected:
    DoubleObject() { CountLiveObject(+1); }
    virtual bool Answers(REFIID iid) const = 0;

private:
    com::RefCount refs_;
};

// The server side of one connection, shared by the Connection and everything made from it.
struct Session {
    std::shared_ptr<Server> server;
    bool open = false;
    std::wstring connectionString;
    std::wstring providerProperty;  // the Provider property as set
    std::wstring boundProvider;     // whose dynamic properties `properties` holds; "" for none
    std::vector<std::pair<std::wstring, Value>> properties;
    std::vector<ProviderError> errors;                  // the Errors collection
    std::vector<std::vector<std::string>> transaction;  // the statements of each open level

    // The provider the connection string names, else the Provider property, else MSDASQL.
    std::wstring NamedProvider() const;
    // Binds the dynamic properties of provider, unless they are bound already.
    void BindProperties(const std::wstring& provider);
    // Runs a batch at the server: its results, or the failure (Errors collection filled).
    HRESULT Run(const std::string& sql, std::deque<Result>& results);
    // The provider's failure: the Errors collection holds errors, COM error information the
    // first description; returns the first error's status.
    HRESULT Fail(const std::vector<ProviderError>& errors);
    // True when the link to the server is down; the server has then dropped the transaction.
    bool LinkDown();
    HRESULT LinkFailure();
    void Record(const std::string& call) { server->calls.push_back(call); }
};

// The results of one execution that are not handed out yet.
struct PendingResults {
    std::shared_ptr<Session> session;
    std::deque<Result> results;
};

// The recordset of the next pending result (a closed one for a row count); nullptr when none is
// left; the provider's failure when the next result is one.
HRESULT NextResult(const std::shared_ptr<PendingResults>& pending, VARIANT* affected, _ADORecordset** out);

// The rows of one row set and the current position, shared by a Recordset and its fields.
struct RowSet {
    bool open = false;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    std::size_t position = 0;

    bool AtEnd() const { return position >= rows.size(); }
};

class ConnectionObject final : public DoubleObject<_ADOConnection> {
public:
    explicit ConnectionObject(std::shared_ptr<Server> server);
    const std::shared_ptr<Session>& session() const { return session_; }

    HRESULT STDMETHODCALLTYPE get_Properties(ADOProperties** out) override;
    HRESULT STDMETHODCALLTYPE get_ConnectionString(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE put_ConnectionString(BSTR text) override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE Execute(BSTR text, VARIANT* affected, long options, _ADORecordset** out) override;
    HRESULT STDMETHODCALLTYPE BeginTrans(long* level) override;
    HRESULT STDMETHODCALLTYPE CommitTrans() override;
    HRESULT STDMETHODCALLTYPE RollbackTrans() override;
    HRESULT STDMETHODCALLTYPE Open(BSTR connectionString, BSTR user, BSTR password, long options) override;
    HRESULT STDMETHODCALLTYPE get_Errors(ADOErrors** out) override;
    HRESULT STDMETHODCALLTYPE get_Provider(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE put_Provider(BSTR provider) override;
    HRESULT STDMETHODCALLTYPE get_State(LONG* state) override;
    TAMSEL_ADO_UNMODELLED(Connection, get_CommandTimeout, (LONG*))
    TAMSEL_ADO_UNMODELLED(Connection, put_CommandTimeout, (LONG))
    TAMSEL_ADO_UNMODELLED(Connection, get_ConnectionTimeout, (LONG*))
    TAMSEL_ADO_UNMODELLED(Connection, put_ConnectionTimeout, (LONG))
    TAMSEL_ADO_UNMODELLED(Connection, get_Version, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Connection, get_DefaultDatabase, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Connection, put_DefaultDatabase, (BSTR))
    TAMSEL_ADO_UNMODELLED(Connection, get_IsolationLevel, (IsolationLevelEnum*))
    TAMSEL_ADO_UNMODELLED(Connection, put_IsolationLevel, (IsolationLevelEnum))
    TAMSEL_ADO_UNMODELLED(Connection, get_Attributes, (long*))
    TAMSEL_ADO_UNMODELLED(Connection, put_Attributes, (long))
    TAMSEL_ADO_UNMODELLED(Connection, get_CursorLocation, (CursorLocationEnum*))
    TAMSEL_ADO_UNMODELLED(Connection, put_CursorLocation, (CursorLocationEnum))
    TAMSEL_ADO_UNMODELLED(Connection, get_Mode, (ConnectModeEnum*))
    TAMSEL_ADO_UNMODELLED(Connection, put_Mode, (ConnectModeEnum))
    TAMSEL_ADO_UNMODELLED(Connection, OpenSchema, (SchemaEnum, VARIANT, VARIANT, _ADORecordset**))
    TAMSEL_ADO_UNMODELLED(Connection, Cancel, ())
private:
    ~ConnectionObject() override;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<Session> session_;
};

// The double's Connection behind an ADO Connection pointer, or nullptr for another object.
ConnectionObject* DoubleConnection(_ADOConnection* connection);

class ParametersObject;

class CommandObject final : public DoubleObject<_ADOCommand> {
public:
    CommandObject();

    HRESULT STDMETHODCALLTYPE get_ActiveConnection(_ADOConnection** out) override;
    HRESULT STDMETHODCALLTYPE putref_ActiveConnection(_ADOConnection* connection) override;
    HRESULT STDMETHODCALLTYPE get_CommandText(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE put_CommandText(BSTR text) override;
    HRESULT STDMETHODCALLTYPE get_Prepared(VARIANT_BOOL* out) override;
    HRESULT STDMETHODCALLTYPE put_Prepared(VARIANT_BOOL prepared) override;
    HRESULT STDMETHODCALLTYPE Execute(VARIANT* affected, VARIANT* parameters, long options, _ADORecordset** out) override;
    HRESULT STDMETHODCALLTYPE CreateParameter(BSTR name, DataTypeEnum type, ParameterDirectionEnum direction, long size,
                                              VARIANT value, _ADOParameter** out) override;
    HRESULT STDMETHODCALLTYPE get_Parameters(ADOParameters** out) override;
    HRESULT STDMETHODCALLTYPE put_CommandType(CommandTypeEnum type) override;
    HRESULT STDMETHODCALLTYPE get_CommandType(CommandTypeEnum* out) override;
    HRESULT STDMETHODCALLTYPE get_State(LONG* state) override;
    TAMSEL_ADO_UNMODELLED(Command, get_Properties, (ADOProperties**))
    TAMSEL_ADO_UNMODELLED(Command, put_ActiveConnection, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Command, get_CommandTimeout, (LONG*))
    TAMSEL_ADO_UNMODELLED(Command, put_CommandTimeout, (LONG))
    TAMSEL_ADO_UNMODELLED(Command, get_Name, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Command, put_Name, (BSTR))
    TAMSEL_ADO_UNMODELLED(Command, Cancel, ())
    TAMSEL_ADO_UNMODELLED(Command, putref_CommandStream, (IUnknown*))
    TAMSEL_ADO_UNMODELLED(Command, get_CommandStream, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Command, put_Dialect, (BSTR))
    TAMSEL_ADO_UNMODELLED(Command, get_Dialect, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Command, put_NamedParameters, (VARIANT_BOOL))
    TAMSEL_ADO_UNMODELLED(Command, get_NamedParameters, (VARIANT_BOOL*))
private:
    ~CommandObject() override;
    bool Answers(REFIID iid) const override;

    com::ComPtr<_ADOConnection> connection_;
    std::wstring text_;
    CommandTypeEnum type_ = adCmdUnknown;
    bool prepared_ = false;
    ParametersObject* parameters_;  // owned: one reference
};

class RecordsetObject final : public DoubleObject<_ADORecordset> {
public:
    // A row set (open) or the closed recordset of a row count, with the results after it.
    RecordsetObject(std::shared_ptr<RowSet> rows, std::shared_ptr<PendingResults> pending);

    HRESULT STDMETHODCALLTYPE get_BOF(VARIANT_BOOL* out) override;
    HRESULT STDMETHODCALLTYPE get_EOF(VARIANT_BOOL* out) override;
    HRESULT STDMETHODCALLTYPE get_Fields(ADOFields** out) override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE MoveNext() override;
    HRESULT STDMETHODCALLTYPE get_State(LONG* state) override;
    HRESULT STDMETHODCALLTYPE NextRecordset(VARIANT* affected, _ADORecordset** out) override;
    TAMSEL_ADO_UNMODELLED(Recordset, get_Properties, (ADOProperties**))
    TAMSEL_ADO_UNMODELLED(Recordset, get_AbsolutePosition, (PositionEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_AbsolutePosition, (PositionEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, putref_ActiveConnection, (IDispatch*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_ActiveConnection, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, get_ActiveConnection, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Bookmark, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Bookmark, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, get_CacheSize, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_CacheSize, (long))
    TAMSEL_ADO_UNMODELLED(Recordset, get_CursorType, (CursorTypeEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_CursorType, (CursorTypeEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, get_LockType, (LockTypeEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_LockType, (LockTypeEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, get_MaxRecords, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_MaxRecords, (long))
    TAMSEL_ADO_UNMODELLED(Recordset, get_RecordCount, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, putref_Source, (IDispatch*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Source, (BSTR))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Source, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, AddNew, (VARIANT, VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, CancelUpdate, ())
    TAMSEL_ADO_UNMODELLED(Recordset, Delete, (AffectEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, GetRows, (long, VARIANT, VARIANT, VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, Move, (long, VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, MovePrevious, ())
    TAMSEL_ADO_UNMODELLED(Recordset, MoveFirst, ())
    TAMSEL_ADO_UNMODELLED(Recordset, MoveLast, ())
    TAMSEL_ADO_UNMODELLED(Recordset, Open, (VARIANT, VARIANT, CursorTypeEnum, LockTypeEnum, LONG))
    TAMSEL_ADO_UNMODELLED(Recordset, Requery, (LONG))
    TAMSEL_ADO_UNMODELLED(Recordset, _xResync, (AffectEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, Update, (VARIANT, VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, get_AbsolutePage, (PositionEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_AbsolutePage, (PositionEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, get_EditMode, (EditModeEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Filter, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Filter, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, get_PageCount, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, get_PageSize, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_PageSize, (long))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Sort, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Sort, (BSTR))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Status, (long*))
    TAMSEL_ADO_UNMODELLED(Recordset, _xClone, (_ADORecordset**))
    TAMSEL_ADO_UNMODELLED(Recordset, UpdateBatch, (AffectEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, CancelBatch, (AffectEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, get_CursorLocation, (CursorLocationEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_CursorLocation, (CursorLocationEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, Supports, (CursorOptionEnum, VARIANT_BOOL*))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Collect, (VARIANT, VARIANT*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Collect, (VARIANT, VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, get_MarshalOptions, (MarshalOptionsEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_MarshalOptions, (MarshalOptionsEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, Find, (BSTR, long, SearchDirectionEnum, VARIANT))
    TAMSEL_ADO_UNMODELLED(Recordset, Cancel, ())
    TAMSEL_ADO_UNMODELLED(Recordset, get_DataSource, (IUnknown**))
    TAMSEL_ADO_UNMODELLED(Recordset, putref_DataSource, (IUnknown*))
    TAMSEL_ADO_UNMODELLED(Recordset, _xSave, (BSTR, PersistFormatEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, get_ActiveCommand, (IDispatch**))
    TAMSEL_ADO_UNMODELLED(Recordset, put_StayInSync, (VARIANT_BOOL))
    TAMSEL_ADO_UNMODELLED(Recordset, get_StayInSync, (VARIANT_BOOL*))
    TAMSEL_ADO_UNMODELLED(Recordset, GetString, (StringFormatEnum, long, BSTR, BSTR, BSTR, BSTR*))
    TAMSEL_ADO_UNMODELLED(Recordset, get_DataMember, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Recordset, put_DataMember, (BSTR))
    TAMSEL_ADO_UNMODELLED(Recordset, CompareBookmarks, (VARIANT, VARIANT, CompareEnum*))
    TAMSEL_ADO_UNMODELLED(Recordset, Clone, (LockTypeEnum, _ADORecordset**))
    TAMSEL_ADO_UNMODELLED(Recordset, Resync, (AffectEnum, ResyncEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, Seek, (VARIANT, SeekEnum))
    TAMSEL_ADO_UNMODELLED(Recordset, put_Index, (BSTR))
    TAMSEL_ADO_UNMODELLED(Recordset, get_Index, (BSTR*))
    TAMSEL_ADO_UNMODELLED(Recordset, Save, (VARIANT, PersistFormatEnum))
private:
    ~RecordsetObject() override = default;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<RowSet> rows_;
    std::shared_ptr<PendingResults> pending_;
    bool closedByCaller_ = false;
};

class FieldsObject final : public DoubleObject<ADOFields> {
public:
    explicit FieldsObject(std::shared_ptr<RowSet> rows) : rows_(std::move(rows)) {}

    HRESULT STDMETHODCALLTYPE get_Count(long* count) override;
    HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, ADOField** out) override;
    TAMSEL_ADO_UNMODELLED(Fields, _NewEnum, (IUnknown**))
    TAMSEL_ADO_UNMODELLED(Fields, _Append, (BSTR, DataTypeEnum, long, FieldAttributeEnum))
    TAMSEL_ADO_UNMODELLED(Fields, Delete, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Fields, Append, (BSTR, DataTypeEnum, long, FieldAttributeEnum, VARIANT))
    TAMSEL_ADO_UNMODELLED(Fields, Update, ())
    TAMSEL_ADO_UNMODELLED(Fields, Resync, (ResyncEnum))
    TAMSEL_ADO_UNMODELLED(Fields, CancelUpdate, ())
private:
    ~FieldsObject() override = default;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<RowSet> rows_;
};

class FieldObject final : public DoubleObject<ADOField> {
public:
    FieldObject(std::shared_ptr<RowSet> rows, std::size_t column) : rows_(std::move(rows)), column_(column) {}

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* out) override;
    TAMSEL_ADO_UNMODELLED(Field, get_Properties, (ADOProperties**))
    TAMSEL_ADO_UNMODELLED(Field, get_ActualSize, (long*))
    TAMSEL_ADO_UNMODELLED(Field, get_Attributes, (long*))
    TAMSEL_ADO_UNMODELLED(Field, get_DefinedSize, (long*))
    TAMSEL_ADO_UNMODELLED(Field, get_Type, (DataTypeEnum*))
    TAMSEL_ADO_UNMODELLED(Field, put_Value, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Field, get_Precision, (BYTE*))
    TAMSEL_ADO_UNMODELLED(Field, get_NumericScale, (BYTE*))
    TAMSEL_ADO_UNMODELLED(Field, AppendChunk, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Field, GetChunk, (long, VARIANT*))
    TAMSEL_ADO_UNMODELLED(Field, get_OriginalValue, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Field, get_UnderlyingValue, (VARIANT*))
    TAMSEL_ADO_UNMODELLED(Field, get_DataFormat, (IUnknown**))
    TAMSEL_ADO_UNMODELLED(Field, putref_DataFormat, (IUnknown*))
    TAMSEL_ADO_UNMODELLED(Field, put_Precision, (BYTE))
    TAMSEL_ADO_UNMODELLED(Field, put_NumericScale, (BYTE))
    TAMSEL_ADO_UNMODELLED(Field, put_Type, (DataTypeEnum))
    TAMSEL_ADO_UNMODELLED(Field, put_DefinedSize, (long))
    TAMSEL_ADO_UNMODELLED(Field, put_Attributes, (long))
    TAMSEL_ADO_UNMODELLED(Field, get_Status, (long*))
private:
    ~FieldObject() override = default;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<RowSet> rows_;
    std::size_t column_;
};

class ErrorsObject final : public DoubleObject<ADOErrors> {
public:
    explicit ErrorsObject(std::shared_ptr<Session> session) : session_(std::move(session)) {}

    HRESULT STDMETHODCALLTYPE get_Count(long* count) override;
    HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, ADOError** out) override;
    HRESULT STDMETHODCALLTYPE Clear() override;
    TAMSEL_ADO_UNMODELLED(Errors, _NewEnum, (IUnknown**))
private:
    ~ErrorsObject() override = default;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<Session> session_;
};

class ErrorObject final : public DoubleObject<ADOError> {
public:
    explicit ErrorObject(ProviderError error) : error_(std::move(error)) {}

    HRESULT STDMETHODCALLTYPE get_Number(long* out) override;
    HRESULT STDMETHODCALLTYPE get_Source(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE get_Description(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE get_HelpContext(long* out) override;
    HRESULT STDMETHODCALLTYPE get_SQLState(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE get_NativeError(long* out) override;

private:
    ~ErrorObject() override = default;
    bool Answers(REFIID iid) const override;

    ProviderError error_;
};

class PropertiesObject final : public DoubleObject<ADOProperties> {
public:
    explicit PropertiesObject(std::shared_ptr<Session> session) : session_(std::move(session)) {}

    HRESULT STDMETHODCALLTYPE get_Count(long* count) override;
    HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, ADOProperty** out) override;
    TAMSEL_ADO_UNMODELLED(Properties, _NewEnum, (IUnknown**))
private:
    ~PropertiesObject() override = default;
    bool Answers(REFIID iid) const override;

    std::shared_ptr<Session> session_;
};

class PropertyObject final : public DoubleObject<ADOProperty> {
public:
    PropertyObject(std::shared_ptr<Session> session, std::wstring provider, std::wstring name)
        : session_(std::move(session)), provider_(std::move(provider)), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* out) override;
    HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override;
    TAMSEL_ADO_UNMODELLED(Property, get_Type, (DataTypeEnum*))
    TAMSEL_ADO_UNMODELLED(Property, get_Attributes, (long*))
    TAMSEL_ADO_UNMODELLED(Property, put_Attributes, (long))
private:
    ~PropertyObject() override = default;
    bool Answers(REFIID iid) const override;
    // The property's slot while its provider is still the bound one; nullptr after that.
    Value* Slot() const;

    std::shared_ptr<Session> session_;
    std::wstring provider_;
    std::wstring name_;
};

class ParameterObject final : public DoubleObject<_ADOParameter> {
public:
    ParameterObject(std::wstring name, DataTypeEnum type, ParameterDirectionEnum direction, long size, const VARIANT& value);

    // What the provider receives at Execute.
    BoundParameter Bound() const;
    // Whether ADO accepts the parameter into a Parameters collection.
    bool WellDefined() const;

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override;
    HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override;
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* out) override;
    HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) override;
    HRESULT STDMETHODCALLTYPE get_Type(DataTypeEnum* out) override;
    HRESULT STDMETHODCALLTYPE put_Type(DataTypeEnum type) override;
    HRESULT STDMETHODCALLTYPE get_Direction(ParameterDirectionEnum* out) override;
    HRESULT STDMETHODCALLTYPE put_Direction(ParameterDirectionEnum direction) override;
    HRESULT STDMETHODCALLTYPE get_Size(long* out) override;
    HRESULT STDMETHODCALLTYPE put_Size(long size) override;
    TAMSEL_ADO_UNMODELLED(Parameter, get_Properties, (ADOProperties**))
    TAMSEL_ADO_UNMODELLED(Parameter, put_Precision, (BYTE))
    TAMSEL_ADO_UNMODELLED(Parameter, get_Precision, (BYTE*))
    TAMSEL_ADO_UNMODELLED(Parameter, put_NumericScale, (BYTE))
    TAMSEL_ADO_UNMODELLED(Parameter, get_NumericScale, (BYTE*))
    TAMSEL_ADO_UNMODELLED(Parameter, AppendChunk, (VARIANT))
    TAMSEL_ADO_UNMODELLED(Parameter, get_Attributes, (LONG*))
    TAMSEL_ADO_UNMODELLED(Parameter, put_Attributes, (LONG))
private:
    ~ParameterObject() override = default;
    bool Answers(REFIID iid) const override;

    std::wstring name_;
    DataTypeEnum type_;
    ParameterDirectionEnum direction_;
    long size_;
    Value value_;
};

// The double's Parameter behind an ADO Parameter pointer, or nullptr for another object.
ParameterObject* DoubleParameter(IDispatch* parameter);

class ParametersObject final : public DoubleObject<ADOParameters> {
public:
    ParametersObject() = default;

    const std::vector<com::ComPtr<_ADOParameter>>& items() const { return items_; }

    HRESULT STDMETHODCALLTYPE get_Count(long* count) override;
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, _ADOParameter** out) override;
    HRESULT STDMETHODCALLTYPE Append(IDispatch* parameter) override;
    TAMSEL_ADO_UNMODELLED(Parameters, _NewEnum, (IUnknown**))
    TAMSEL_ADO_UNMODELLED(Parameters, Refresh, ())
    TAMSEL_ADO_UNMODELLED(Parameters, Delete, (VARIANT))
private:
    ~ParametersObject() override = default;
    bool Answers(REFIID iid) const override;

    std::vector<com::ComPtr<_ADOParameter>> items_;
};

// The position a collection's Item(Index) names: an ordinal, or a name compared without regard
// to case; nullopt for neither.
std::optional<std::size_t> ItemPosition(const VARIANT& index, const std::vector<std::wstring>& names);

BSTR NewBstr(const std::string& utf8);
BSTR NewBstr(const std::wstring& text);

}  // namespace tamsel::test::adodouble
