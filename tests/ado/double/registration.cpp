// The double's class objects for ADO's Connection and Command, registered for this process
// only, and what every object of the double shares.
#include "tests/ado/double/ado_objects.h"

#include "platform/win32/wide_text.h"

#include <atomic>
#include <stdexcept>

namespace tamsel::test::adodouble {

namespace {

// ADO's class identities (msado15.dll): ADODB.Connection and ADODB.Command.
constexpr CLSID kConnectionClass = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
// The command class shares the constant tail of the connection class above; IsAdoInterface
// rebuilds IIDs from that same tail.
constexpr CLSID kCommandClass = {0x00000507, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

// Count of the double's objects now alive. It moves only through CountLiveObject and is read by
// AdoDouble::LiveObjects, so a test can check that every object was released.
std::atomic<long> liveObjects{0};
// Points at the server of the one AdoDouble that exists, or is null. The constructor sets it, and
// the destructor or a failed registration clears it. Unmodelled records nothing while it is null.
Server* currentServer = nullptr;

// Pairs an error code with the description that AdoFailure reports for it.
struct AdoErrorText {
    AdoErrorCode code;
    const char* text;
};

// ADO's own words for its errors.
constexpr AdoErrorText kAdoErrors[] = {
    {AdoErrorCode::InvalidArgument,
     "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."},
    {AdoErrorCode::NoCurrentRecord,
     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
     "record."},
    {AdoErrorCode::InTransaction, "Connection object cannot be explicitly closed while in a transaction."},
    {AdoErrorCode::ItemNotFound,
     "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {AdoErrorCode::ObjectClosed, "Operation is not allowed when the object is closed."},
    {AdoErrorCode::ObjectOpen, "Operation is not allowed when the object is open."},
    {AdoErrorCode::InvalidParameterInfo,
     "Parameter object is improperly defined. Inconsistent or incomplete information was provided."},
    {AdoErrorCode::InvalidConnection,
     "The connection cannot be used to perform this operation. It is either closed or invalid in this context."},
};

// Creates the double's Connection or Command, as ADO's class objects create theirs.
class ClassObject final : public IClassFactory {
public:
    // The flag picks what CreateInstance makes: true gives a Connection, which holds the shared
    // server, and false gives a Command.
    ClassObject(std::shared_ptr<Server> server, bool connection) : server_(std::move(server)), connection_(connection) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return com::AnswerQueryInterface(iid, out, {{IID_IUnknown, this}, {IID_IClassFactory, this}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

    // Nothing is made when out is null or an outer unknown asks for aggregation. The new object is
    // queried for the asked interface and then released once. On success the caller holds the
    // remaining reference; on a failed query the object is let go.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        // Only a Connection is handed the server; a Command is built without it.
        IUnknown* object = connection_ ? static_cast<IDispatch*>(new ConnectionObject(server_))
                                       : static_cast<IDispatch*>(new CommandObject());
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    // Locking is accepted and ignored, because the registration lasts as long as the AdoDouble
    // that made it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    com::RefCount refs_;
    std::shared_ptr<Server> server_;
    bool connection_;
};

}  // namespace

// Every constructor starts from an empty VARIANT, so VariantCopy and VariantClear always meet an
// initialised value.
Value::Value() { VariantInit(&value_); }
Value::Value(const Value& other) {
    VariantInit(&value_);
    VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
}
// VariantCopy clears the destination before copying, so assignment frees the old contents;
// self-assignment is skipped.
Value& Value::operator=(const Value& other) {
    if (this != &other)
        VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
    return *this;
}
Value::~Value() { VariantClear(&value_); }
// Makes a deep copy: a BSTR or interface in the source gets its own copy or reference here.
void Value::Set(const VARIANT& value) { VariantCopy(&value_, const_cast<VARIANT*>(&value)); }

Value Value::Null() {
    Value v;
    v.value_.vt = VT_NULL;
    return v;
}
// The BSTR belongs to the Value and is freed by VariantClear in the destructor.
Value Value::Text(const std::string& utf8) {
    Value v;
    v.value_.vt = VT_BSTR;
    v.value_.bstrVal = NewBstr(utf8);
    return v;
}
Value Value::Integer(long number) {
    Value v;
    v.value_.vt = VT_I4;
    v.value_.lVal = number;
    return v;
}
Value Value::Number(double number) {
    Value v;
    v.value_.vt = VT_R8;
    v.value_.dblVal = number;
    return v;
}

// Each factory sets the kind and only the field that kind uses, leaving the others default.
Result Result::Count(long rows) {
    Result r;
    r.kind = Kind::RowCount;
    r.rowCount = rows;
    return r;
}
Result Result::RowSet(std::vector<std::string> columns, std::vector<std::vector<Value>> rows) {
    Result r;
    r.kind = Kind::Rows;
    r.columns = std::move(columns);
    r.rows = std::move(rows);
    return r;
}
Result Result::Failure(std::vector<ProviderError> errors) {
    Result r;
    r.kind = Kind::Failure;
    r.errors = std::move(errors);
    return r;
}

// A repeated SQL text, matched exactly and case-sensitively, replaces the earlier batch in place.
// A new text is appended, so the latest answer for a text wins and first-seen order is kept.
void Server::Answer(const std::string& sql, Batch batch) {
    for (auto& [text, answer] : answers) {
        if (text == sql) {
            answer = std::move(batch);
            return;
        }
    }
    answers.emplace_back(sql, std::move(batch));
}

// Only one double may live at a time, because currentServer is a single global. The Connection
// class is registered before the Command class, and cookies_ keeps the same order.
AdoDouble::AdoDouble() : server_(std::make_shared<Server>()) {
    if (currentServer != nullptr)
        throw std::logic_error("one ADO double at a time");
    currentServer = server_.get();
    for (const auto& [clsid, connection] : {std::pair{kConnectionClass, true}, std::pair{kCommandClass, false}}) {
        auto* factory = new ClassObject(server_, connection);
        DWORD cookie = 0;
        const HRESULT hr = CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
        factory->Release();  // the registration holds its own reference
        // When a registration fails, the ones already made are revoked and the global is cleared
        // before throwing, so a failed constructor leaves nothing registered.
        if (FAILED(hr)) {
            for (DWORD registered : cookies_)
                CoRevokeClassObject(registered);
            currentServer = nullptr;
            throw std::runtime_error("CoRegisterClassObject failed");
        }
        cookies_.push_back(cookie);
    }
}

// Revokes the registrations made in the constructor and clears the global, so a later AdoDouble
// can be built.
AdoDouble::~AdoDouble() {
    for (DWORD cookie : cookies_)
        CoRevokeClassObject(cookie);
    currentServer = nullptr;
}

long AdoDouble::LiveObjects() { return liveObjects.load(); }

void CountLiveObject(int change) { liveObjects += change; }

// Records the name of a member that the double does not model on the current server. It returns
// E_NOTIMPL so the caller sees the call refused.
HRESULT Unmodelled(const char* member) {
    if (currentServer != nullptr)
        currentServer->unmodelled.push_back(member);
    return E_NOTIMPL;
}

// Looks up the description by code and falls back to "ADO error" for a code not in the table. It
// sets the thread's error info with source ADODB; if that cannot be created, the HRESULT is still
// returned.
HRESULT AdoFailure(AdoErrorCode code) {
    const char* text = "ADO error";
    for (const AdoErrorText& entry : kAdoErrors) {
        if (entry.code == code)
            text = entry.text;
    }
    com::ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        const std::wstring description = win32::Wide(text);
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        create->SetSource(const_cast<LPOLESTR>(L"ADODB"));
        com::ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.As(IID_IErrorInfo, info)))
            SetErrorInfo(0, info.get());
    }
    // Severity error with FACILITY_CONTROL gives 0x800A0000 plus the code in the low 16 bits; for
    // example, a code of 5 yields 0x800A0005.
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, static_cast<long>(code));
}

// A BSTR index is always searched as a name, ignoring case, so "1" is looked up by name and not as
// ordinal 1; a null BSTR counts as the empty name. Any other type is converted to a 32-bit
// integer. With three names, 2 gives position 2, while 3 or -1 gives nullopt.
std::optional<std::size_t> ItemPosition(const VARIANT& index, const std::vector<std::wstring>& names) {
    VARIANT ordinal;
    VariantInit(&ordinal);
    if (index.vt == VT_BSTR) {
        const std::wstring wanted = index.bstrVal == nullptr ? std::wstring() : std::wstring(index.bstrVal);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (CompareStringOrdinal(names[i].c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL)
                return i;
        }
        return std::nullopt;
    }
    if (FAILED(VariantChangeType(&ordinal, const_cast<VARIANT*>(&index), 0, VT_I4)) || ordinal.lVal < 0 ||
        static_cast<std::size_t>(ordinal.lVal) >= names.size())
        return std::nullopt;
    return static_cast<std::size_t>(ordinal.lVal);
}

// Builds each candidate IID from its first field plus the fixed tail shared with the class
// identities above, and compares it with iid.
bool IsAdoInterface(REFIID iid, std::initializer_list<unsigned long> numbers) {
    for (unsigned long number : numbers) {
        const IID ado = {number, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
        if (IsEqualIID(iid, ado))
            return true;
    }
    return false;
}

BSTR NewBstr(const std::string& utf8) { return NewBstr(win32::Wide(utf8)); }
// Passes an explicit length, so embedded nulls survive. The caller owns the returned BSTR.
BSTR NewBstr(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

}  // namespace tamsel::test::adodouble
