// The double's Command with its Parameters: a text command with positional markers "?",
// prepared or not, whose parameters ADO checks when they are appended and the provider binds
// at Execute.
#include "tests/ado/double/ado_objects.h"

#include "platform/win32/wide_text.h"

#include <algorithm>

namespace tamsel::test::adodouble {

namespace {

constexpr HRESULT kParameterMissing = static_cast<HRESULT>(0x80040E10);   // DB_E_PARAMNOTOPTIONAL
constexpr HRESULT kErrorsOccurred = static_cast<HRESULT>(0x80040E21);     // DB_E_ERRORSOCCURRED
constexpr HRESULT kNoCommandText = static_cast<HRESULT>(0x80040E0C);      // DB_E_NOCOMMAND

// True for the character and binary types, whose binding length comes from Size. WellDefined uses
// it to require Size > 0 at Append, and Execute uses it to measure a text value against Size.
bool VariableLength(DataTypeEnum type) {
    switch (type) {
    case adChar:
    case adVarChar:
    case adLongVarChar:
    case adWChar:
    case adVarWChar:
    case adLongVarWChar:
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
        return true;
    default:
        return false;
    }
}

// Accepts exactly the DataTypeEnum members listed. Any other number, such as an integer cast to
// the enum, makes CreateParameter and put_Type fail with InvalidArgument.
bool KnownType(DataTypeEnum type) {
    switch (type) {
    case adEmpty: case adTinyInt: case adSmallInt: case adInteger: case adBigInt: case adUnsignedTinyInt:
    case adUnsignedSmallInt: case adUnsignedInt: case adUnsignedBigInt: case adSingle: case adDouble:
    case adCurrency: case adDecimal: case adNumeric: case adBoolean: case adError: case adUserDefined:
    case adVariant: case adIDispatch: case adIUnknown: case adGUID: case adDate: case adDBDate: case adDBTime:
    case adDBTimeStamp: case adBSTR: case adChar: case adVarChar: case adLongVarChar: case adWChar:
    case adVarWChar: case adLongVarWChar: case adBinary: case adVarBinary: case adLongVarBinary:
    case adChapter: case adFileTime: case adPropVariant: case adVarNumeric: case adArray:
        return true;
    default:
        return false;
    }
}

// The markers "?" outside quoted strings and names.
int MarkerCount(const std::string& sql) {
    // This is the number Execute compares with the count of appended parameters, so a "?" inside a
    // literal or a bracketed name never asks for a parameter.
    int count = 0;
    // quote holds the character that ends the current quoted run, or 0 outside one. '[' maps to
    // ']' so a bracketed name closes on the right bracket. For "SELECT '?', [a?b], ?" only the
    // last marker counts, giving 1.
    char quote = 0;
    for (char c : sql) {
        // A doubled quote, as in 'it''s ?', closes the run and reopens it at once, so the marker
        // there stays uncounted.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '[') {
            quote = c == '[' ? ']' : c;
        } else if (c == '?') {
            ++count;
        }
    }
    return count;
}

// An argument left out of an automation call arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND. The
// parameter constructor and Execute treat such a value as no value at all.
bool Missing(const VARIANT& value) { return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND; }

}  // namespace

// The collection created here is released in the destructor. get_Parameters adds a reference for
// each caller, so the collection can outlive the command.
CommandObject::CommandObject() : parameters_(new ParametersObject()) {}

CommandObject::~CommandObject() { parameters_->Release(); }

// Reports whether the command takes an interface id: the ADO ids listed by number for
// IsAdoInterface, plus the two full ids spelled out below.
bool CommandObject::Answers(REFIID iid) const {
    // _ADO, Command15, Command25 of ADO 2.x and ADO 6.0; _Command of ADO 2.6 to 2.8 and of ADO 6.0.
    static constexpr IID kCommand26 = {0xB08400BD, 0xF9D1, 0x4D02, {0xB8, 0x56, 0x71, 0xD5, 0xDB, 0xA1, 0x23, 0xE9}};
    static constexpr IID kCommand60 = {0x986761E8, 0x7269, 0x4890, {0xAA, 0x65, 0xAD, 0x7C, 0x03, 0x69, 0x7A, 0x6D}};
    return IsAdoInterface(iid, {0x534, 0x508, 0x1508, 0x54E, 0x154E}) || IsEqualIID(iid, kCommand26) ||
           IsEqualIID(iid, kCommand60);
}

HRESULT CommandObject::get_ActiveConnection(_ADOConnection** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = com::ComPtr<_ADOConnection>(connection_).release();
    return S_OK;
}

// Only the double's own connection is accepted, or null to detach. A foreign _ADOConnection is
// refused because Execute needs the double's Session behind it.
HRESULT CommandObject::putref_ActiveConnection(_ADOConnection* connection) {
    if (connection != nullptr && DoubleConnection(connection) == nullptr)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    connection_ = com::ComPtr<_ADOConnection>::Share(connection);
    return S_OK;
}

HRESULT CommandObject::get_CommandText(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(text_);
    return S_OK;
}

// The length comes from SysStringLen, so embedded nulls are kept. A null BSTR becomes empty text,
// which Execute then rejects with kNoCommandText.
HRESULT CommandObject::put_CommandText(BSTR text) {
    text_ = text == nullptr ? std::wstring() : std::wstring(text, SysStringLen(text));
    return S_OK;
}

HRESULT CommandObject::get_Prepared(VARIANT_BOOL* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = prepared_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Any nonzero VARIANT_BOOL counts as true. Prepared only changes the entry Execute records
// ("Command prepared ..."); the statement runs the same way.
HRESULT CommandObject::put_Prepared(VARIANT_BOOL prepared) {
    prepared_ = prepared != VARIANT_FALSE;
    return S_OK;
}

// Only the listed values are stored. Execute runs text_ as given, whatever type_ holds.
HRESULT CommandObject::put_CommandType(CommandTypeEnum type) {
    switch (type) {
    case adCmdUnspecified:
    case adCmdUnknown:
    case adCmdText:
    case adCmdTable:
    case adCmdStoredProc:
    case adCmdFile:
    case adCmdTableDirect:
        type_ = type;
        return S_OK;
    default:
        return AdoFailure(AdoErrorCode::InvalidArgument);
    }
}

HRESULT CommandObject::get_CommandType(CommandTypeEnum* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = type_;
    return S_OK;
}

// A command never reports itself as open or executing, because Execute finishes its work within
// the call.
HRESULT CommandObject::get_State(LONG* state) {
    if (state == nullptr)
        return E_POINTER;
    *state = adStateClosed;
    return S_OK;
}

HRESULT CommandObject::get_Parameters(ADOParameters** out) {
    if (out == nullptr)
        return E_POINTER;
    parameters_->AddRef();
    *out = parameters_;
    return S_OK;
}

HRESULT CommandObject::CreateParameter(BSTR name, DataTypeEnum type, ParameterDirectionEnum direction, long size,
                                       VARIANT value, _ADOParameter** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Direction must lie between adParamUnknown and adParamReturnValue, and Size may not be
    // negative. A zero Size passes here; Append refuses it only for a variable-length type.
    if (!KnownType(type) || direction < adParamUnknown || direction > adParamReturnValue || size < 0)
        return AdoFailure(AdoErrorCode::InvalidArgument);
    // The parameter is not appended: ADO checks it when it joins the collection.
    *out = new ParameterObject(name == nullptr ? std::wstring() : std::wstring(name), type, direction, size, value);
    return S_OK;
}

HRESULT CommandObject::Execute(VARIANT* affected, VARIANT* parameters, long options, _ADORecordset** out) {
    if (out != nullptr)
        *out = nullptr;
    // The open flag is read from the Session shared with the connection. Once that connection is
    // closed, every later Execute on this command fails with InvalidConnection.
    ConnectionObject* connection = DoubleConnection(connection_.get());
    if (connection == nullptr || !connection->session()->open)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    const std::shared_ptr<Session>& session = connection->session();
    // Only an omitted argument or VT_EMPTY lets the collection's parameters be used. An actual
    // array of values is refused as unmodelled.
    if (parameters != nullptr && !Missing(*parameters) && parameters->vt != VT_EMPTY)
        return Unmodelled("Command.Execute with a Parameters array");
    const std::string sql = win32::Narrow(text_);
    // The call is recorded before any check below, so even a failing Execute appears in the
    // server's calls. The lambda then appends " failed" to that last entry.
    session->Record(std::string("Command ") + (prepared_ ? "prepared " : "") + sql);
    const auto failed = [&session](HRESULT hr) {
        session->server->calls.back() += " failed";
        return hr;
    };
    if (sql.empty())
        return failed(session->Fail({{"Command text was not set for the command object.", "", 0,
                                      "Microsoft OLE DB Provider for SQL Server", kNoCommandText}}));

    // The provider binds the parameters in order, one to each marker.
    std::vector<BoundParameter> bound;
    for (const auto& parameter : parameters_->items())
        bound.push_back(DoubleParameter(parameter.get())->Bound());
    // The bound set is stored before the count and size checks, so a test can read what was bound
    // even when Execute then fails.
    session->server->parameterSets.push_back(bound);
    // Parameters match markers by count only; names play no part. With "INSERT INTO t VALUES (?,
    // ?)" and one parameter appended, 1 differs from 2 and the call fails with kParameterMissing.
    if (static_cast<int>(bound.size()) != MarkerCount(sql))
        return failed(session->Fail({{"No value given for one or more required parameters.", "", 0,
                                      "Microsoft OLE DB Provider for SQL Server", kParameterMissing}}));
    // Only BSTR values of a variable-length type are measured, in UTF-16 units after widening
    // again. Size 5 with the value "abcdef" (6 units) fails the whole call.
    for (const BoundParameter& parameter : bound) {
        // A text longer than the parameter's Size does not fit its binding (the double's
        // choice: the provider reports the binding's status as a failure of the call).
        if (parameter.valueType == VT_BSTR && VariableLength(static_cast<DataTypeEnum>(parameter.type)) &&
            static_cast<long>(win32::Wide(parameter.value).size()) > parameter.size)
            return failed(session->Fail({{"Multiple-step OLE DB operation generated errors. Check each OLE DB "
                                          "status value, if available. No work was done.",
                                          "", 0, "Microsoft OLE DB Provider for SQL Server", kErrorsOccurred}}));
    }

    // PendingResults holds the rest of the batch with the session. Each recordset made from it
    // shares that object, so NextRecordset continues the same batch.
    auto pending = std::make_shared<PendingResults>();
    pending->session = session;
    HRESULT hr = session->Run(sql, pending->results);
    // With adExecuteNoRecords no recordset is made. The first Failure result in the batch fails
    // the call, and later results are not looked at.
    if (SUCCEEDED(hr) && (options & adExecuteNoRecords) != 0) {
        for (const Result& result : pending->results) {
            if (result.kind == Result::Kind::Failure) {
                hr = session->Fail(result.errors);
                break;
            }
        }
    } else if (SUCCEEDED(hr)) {
        // A recordset is due on this path, so a null out is refused. NextResult turns the first
        // result into a recordset or a failure and leaves the rest in pending.
        if (out == nullptr)
            return E_POINTER;
        hr = NextResult(pending, affected, out);
    }
    // Only a failure marks the recorded call; a success returns hr unchanged.
    return FAILED(hr) ? failed(hr) : hr;
}

ParameterObject::ParameterObject(std::wstring name, DataTypeEnum type, ParameterDirectionEnum direction, long size,
                                 const VARIANT& value)
    : name_(std::move(name)), type_(type), direction_(direction), size_(size) {
    // An omitted value leaves value_ in its initial state instead of storing the VT_ERROR marker.
    if (!Missing(value))
        value_.Set(value);
}

bool ParameterObject::Answers(REFIID iid) const {
    // _ADO and _Parameter of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x534, 0x50C, 0x150C}) || IsEqualIID(iid, kDoubleParameterIid);
}

// Recognises the double's own parameter by querying the private kDoubleParameterIid. Any other
// IDispatch, including another implementation's _ADOParameter, yields null.
ParameterObject* DoubleParameter(IDispatch* parameter) {
    if (parameter == nullptr)
        return nullptr;
    com::ComPtr<_ADOParameter> same;
    if (FAILED(parameter->QueryInterface(kDoubleParameterIid, same.put_void())))
        return nullptr;
    return static_cast<ParameterObject*>(same.get());
}

// For example, adVarChar with Size 0 is refused at Append, while adInteger with Size 0 passes.
bool ParameterObject::WellDefined() const {
    // A variable-length type needs its Size before the parameter joins the collection.
    return !VariableLength(type_) || size_ > 0;
}

// A snapshot for the server's record. Only a BSTR value is carried, narrowed; for any other value
// only its VT code reaches valueType, and value stays empty.
BoundParameter ParameterObject::Bound() const {
    BoundParameter bound;
    bound.name = win32::Narrow(name_);
    bound.type = type_;
    bound.direction = direction_;
    bound.size = size_;
    bound.valueType = value_.get().vt;
    if (bound.valueType == VT_BSTR) {
        const BSTR text = value_.get().bstrVal;
        bound.value = win32::Narrow(text == nullptr ? std::wstring_view() : std::wstring_view(text, SysStringLen(text)));
    }
    return bound;
}

HRESULT ParameterObject::get_Name(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(name_);
    return S_OK;
}
HRESULT ParameterObject::put_Name(BSTR name) {
    name_ = name == nullptr ? std::wstring() : std::wstring(name);
    return S_OK;
}
HRESULT ParameterObject::get_Value(VARIANT* out) {
    if (out == nullptr)
        return E_POINTER;
    VariantInit(out);
    // VariantCopy makes a deep copy, so the caller owns out and clears it, while the stored value
    // stays with the parameter.
    return VariantCopy(out, const_cast<VARIANT*>(&value_.get()));
}
HRESULT ParameterObject::put_Value(VARIANT value) {
    // Stored as given, with no check against Type or Size. Execute compares a text's length with
    // Size only when it runs.
    value_.Set(value);
    return S_OK;
}
HRESULT ParameterObject::get_Type(DataTypeEnum* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = type_;
    return S_OK;
}
HRESULT ParameterObject::put_Type(DataTypeEnum type) {
    // Only the type's range is checked here. The Size rule is applied at Append, and Execute
    // measures text against whatever type is current when it runs.
    if (!KnownType(type))
        return AdoFailure(AdoErrorCode::InvalidArgument);
    type_ = type;
    return S_OK;
}
HRESULT ParameterObject::get_Direction(ParameterDirectionEnum* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = direction_;
    return S_OK;
}
HRESULT ParameterObject::put_Direction(ParameterDirectionEnum direction) {
    if (direction < adParamUnknown || direction > adParamReturnValue)
        return AdoFailure(AdoErrorCode::InvalidArgument);
    direction_ = direction;
    return S_OK;
}
HRESULT ParameterObject::get_Size(long* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = size_;
    return S_OK;
}
HRESULT ParameterObject::put_Size(long size) {
    // Zero is allowed. For a variable-length type it is refused at Append, and once appended it
    // makes any nonempty text too long at Execute.
    if (size < 0)
        return AdoFailure(AdoErrorCode::InvalidArgument);
    size_ = size;
    return S_OK;
}

bool ParametersObject::Answers(REFIID iid) const {
    // _Collection, _DynaCollection and Parameters of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x512, 0x513, 0x50D, 0x150D});
}

HRESULT ParametersObject::get_Count(long* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<long>(items_.size());
    return S_OK;
}

HRESULT ParametersObject::get_Item(VARIANT index, _ADOParameter** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Names are gathered in collection order, one per item, so ItemPosition can match either a
    // name or a numeric index. An unnamed parameter still takes its slot, keeping positions
    // aligned with items_.
    std::vector<std::wstring> names;
    for (const auto& item : items_) {
        com::UniqueBstr name;
        item->get_Name(name.put());
        names.emplace_back(name.get() == nullptr ? L"" : name.get());
    }
    const std::optional<std::size_t> position = ItemPosition(index, names);
    if (!position)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    *out = com::ComPtr<_ADOParameter>(items_[*position]).release();
    return S_OK;
}

HRESULT ParametersObject::Append(IDispatch* parameter) {
    // The same parameter may be appended twice. Each append adds one more bound value at Execute,
    // and so needs one more marker.
    ParameterObject* own = DoubleParameter(parameter);
    if (own == nullptr)
        return AdoFailure(AdoErrorCode::InvalidArgument);
    if (!own->WellDefined())
        return AdoFailure(AdoErrorCode::InvalidParameterInfo);
    items_.push_back(com::ComPtr<_ADOParameter>::Share(own));
    return S_OK;
}

}  // namespace tamsel::test::adodouble
