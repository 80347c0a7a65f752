// The double's Connection and the server side of its session: opening with the provider's
// dynamic properties, statements, transactions, the Errors collection, a link that goes down.
#include "tests/ado/double/ado_objects.h"

#include "platform/win32/wide_text.h"

#include <algorithm>

namespace tamsel::test::adodouble {

namespace {

constexpr HRESULT kNoTransaction = static_cast<HRESULT>(0x8004D00E);  // XACT_E_NOTRANSACTION

// LinkFailure reports this error for every call made after the link goes down. Open reports
// ServerUnreachable instead.
ProviderError NetworkError() {
    return {"[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network documentation.", "08S01",
            11};
}

ProviderError ServerUnreachable() {
    return {"[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.", "08001", 17};
}

// CommitTrans and RollbackTrans fail with this when no level is open; Fail then returns
// kNoTransaction as the call's HRESULT.
ProviderError NoTransaction() {
    return {"The transaction has already been implicitly or explicitly committed or aborted.", "", 0,
            "Microsoft OLE DB Provider for SQL Server", kNoTransaction};
}

// Run fails with this when the statement is not among the server's answers. The match is exact,
// including case and spaces.
ProviderError NoAnswer(const std::string& sql) {
    return {"The ADO double has no answer for the statement: " + sql, "42000", 0};
}

// The value of "Provider=" in a connection string ("" when it names none).
std::wstring ProviderIn(const std::wstring& connectionString) {
    // The string is split on ';', and each key is compared with all its spaces removed and case
    // ignored. The value is returned untrimmed: "Data Source=x; provider = P1" gives " P1". The
    // first matching key wins.
    std::size_t start = 0;
    while (start < connectionString.size()) {
        std::size_t end = connectionString.find(L';', start);
        if (end == std::wstring::npos)
            end = connectionString.size();
        const std::wstring part = connectionString.substr(start, end - start);
        const std::size_t equals = part.find(L'=');
        if (equals != std::wstring::npos) {
            std::wstring key = part.substr(0, equals);
            key.erase(std::remove(key.begin(), key.end(), L' '), key.end());
            if (CompareStringOrdinal(key.c_str(), -1, L"Provider", -1, TRUE) == CSTR_EQUAL)
                return part.substr(equals + 1);
        }
        start = end + 1;
    }
    return std::wstring();
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    // A case-insensitive ordinal comparison, so "sqloledb" and "SQLOLEDB" name the same provider
    // while no locale rules apply.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring Session::NamedProvider() const {
    // The connection string's Provider wins over the Provider property. The property counts only
    // when the string names none.
    std::wstring named = ProviderIn(connectionString);
    if (named.empty())
        named = providerProperty;
    // ADO's default provider when none is named: the OLE DB provider for ODBC.
    return named.empty() ? std::wstring(L"MSDASQL") : named;
}

void Session::BindProperties(const std::wstring& provider) {
    // Rebinding the same provider keeps any property values a test has changed. A different
    // provider resets the list to the two defaults built below.
    if (!boundProvider.empty() && SameName(boundProvider, provider))
        return;
    // A provider named anew starts with its own defaults (ADO's documentation calls a provider
    // named in more than one place unpredictable; the double takes the strict reading).
    boundProvider = provider;
    properties.clear();
    VARIANT prompt;
    VariantInit(&prompt);
    prompt.vt = VT_I4;
    // Prompt starts from the server's defaultPrompt, so a test chooses the value that Open records
    // in promptAtOpen.
    prompt.lVal = server->defaultPrompt;
    Value promptValue;
    promptValue.Set(prompt);
    properties.emplace_back(L"Prompt", promptValue);
    VARIANT ddl;
    VariantInit(&ddl);
    ddl.vt = VT_I4;
    ddl.lVal = 8;  // DBPROPVAL_TC_ALL: the provider takes transactions around any statement
    Value ddlValue;
    ddlValue.Set(ddl);
    properties.emplace_back(L"Transaction DDL", ddlValue);
}

// Every call that checks the link comes through here, so a down link drops all open transaction
// levels before the caller reports the failure. Close calls it only for that effect.
bool Session::LinkDown() {
    if (!server->linkDown)
        return false;
    transaction.clear();  // the server rolled the session's transaction back
    return true;
}

HRESULT Session::LinkFailure() { return Fail({NetworkError()}); }

HRESULT Session::Fail(const std::vector<ProviderError>& failure) {
    // A new provider error clears the collection and fills it anew.
    errors = failure;
    // An empty list still raises "Unspecified error". Only the first error becomes the COM error
    // info. Its number is returned when it is a failure code, and E_FAIL otherwise.
    const ProviderError first = failure.empty() ? ProviderError{"Unspecified error", "", 0} : failure.front();
    com::ComPtr<ICreateErrorInfo> create;
    // If the error info cannot be created, the HRESULT is still returned; only the description for
    // the caller is lost.
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        const std::wstring description = win32::Wide(first.description);
        const std::wstring source = win32::Wide(first.source);
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        create->SetSource(const_cast<LPOLESTR>(source.c_str()));
        com::ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.As(IID_IErrorInfo, info)))
            SetErrorInfo(0, info.get());
    }
    return FAILED(first.number) ? first.number : E_FAIL;
}

HRESULT Session::Run(const std::string& sql, std::deque<Result>& results) {
    if (LinkDown())
        return LinkFailure();
    const auto found = std::find_if(server->answers.begin(), server->answers.end(),
                                    [&sql](const auto& answer) { return answer.first == sql; });
    if (found == server->answers.end())
        return Fail({NoAnswer(sql)});
    const Batch& batch = found->second;
    // All of the batch's results are copied, even when one of them is a Failure. Run still returns
    // S_OK then, leaving Execute or NextResult to report that failure.
    results.assign(batch.results.begin(), batch.results.end());
    const bool failed = std::any_of(batch.results.begin(), batch.results.end(),
                                    [](const Result& r) { return r.kind == Result::Kind::Failure; });
    // A batch with any failure records nothing as done. Otherwise its text goes to committed
    // outside a transaction, or into the innermost level, which CommitTrans moves outward and
    // RollbackTrans discards.
    if (!failed) {
        if (transaction.empty())
            server->committed.push_back(sql);
        else
            transaction.back().push_back(sql);
    }
    // Warnings of a success take the collection's place.
    if (!batch.warnings.empty())
        errors = batch.warnings;
    return S_OK;
}

// The Session is shared with the Properties, Errors and PendingResults objects made from this
// connection. They all see one state, and it outlives the connection.
ConnectionObject::ConnectionObject(std::shared_ptr<Server> server) : session_(std::make_shared<Session>()) {
    session_->server = std::move(server);
}

ConnectionObject::~ConnectionObject() {
    // A connection released while open is closed; an open transaction is rolled back.
    if (session_->open) {
        // The rollback entry is written only when a level is open, and comes before the release
        // entry.
        if (!session_->transaction.empty())
            session_->Record("RollbackTrans on release");
        session_->transaction.clear();
        session_->open = false;
        session_->Record("Released while open");
    }
}

bool ConnectionObject::Answers(REFIID iid) const {
    // _ADO, Connection15 and _Connection of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x534, 0x515, 0x1515, 0x550, 0x1550}) || IsEqualIID(iid, kDoubleConnectionIid);
}

// Recognises the double's own connection by querying the private kDoubleConnectionIid. Any other
// connection yields null, which callers treat as an invalid connection.
ConnectionObject* DoubleConnection(_ADOConnection* connection) {
    if (connection == nullptr)
        return nullptr;
    com::ComPtr<_ADOConnection> same;
    if (FAILED(connection->QueryInterface(kDoubleConnectionIid, same.put_void())))
        return nullptr;
    return static_cast<ConnectionObject*>(same.get());
}

HRESULT ConnectionObject::get_Properties(ADOProperties** out) {
    if (out == nullptr)
        return E_POINTER;
    // Reading the collection makes the named provider take effect.
    if (!session_->open)
        session_->BindProperties(session_->NamedProvider());
    *out = new PropertiesObject(session_);
    return S_OK;
}

HRESULT ConnectionObject::get_ConnectionString(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(session_->connectionString);
    return S_OK;
}

HRESULT ConnectionObject::put_ConnectionString(BSTR text) {
    // The string is fixed while open; Close must come first.
    if (session_->open)
        return AdoFailure(AdoErrorCode::ObjectOpen);
    session_->connectionString = text == nullptr ? std::wstring() : std::wstring(text, SysStringLen(text));
    return S_OK;
}

HRESULT ConnectionObject::get_Provider(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(session_->NamedProvider());
    return S_OK;
}

HRESULT ConnectionObject::put_Provider(BSTR provider) {
    if (session_->open)
        return AdoFailure(AdoErrorCode::ObjectOpen);
    // Used only when the connection string names no provider; see NamedProvider.
    session_->providerProperty = provider == nullptr ? std::wstring() : std::wstring(provider);
    return S_OK;
}

HRESULT ConnectionObject::get_State(LONG* state) {
    if (state == nullptr)
        return E_POINTER;
    // ADO learns of a lost link only from a call that fails: the state still says open.
    *state = session_->open ? adStateOpen : adStateClosed;
    return S_OK;
}

HRESULT ConnectionObject::Open(BSTR connectionString, BSTR, BSTR, long) {
    Session& s = *session_;
    if (s.open)
        return AdoFailure(AdoErrorCode::ObjectOpen);
    // User, password and options are ignored. A nonempty argument replaces the stored string, and
    // an empty one keeps what put_ConnectionString set.
    if (connectionString != nullptr && SysStringLen(connectionString) > 0)
        s.connectionString.assign(connectionString, SysStringLen(connectionString));
    s.Record("Open");
    // The provider the connection opens with; its Prompt is what the user would meet.
    s.BindProperties(s.NamedProvider());
    // The Prompt value is recorded before the failure checks, so an Open that fails still appears
    // in promptAtOpen.
    for (const auto& [name, value] : s.properties) {
        if (name == L"Prompt")
            s.server->promptAtOpen.push_back(value.get().lVal);
    }
    HRESULT hr = S_OK;
    // Checks run in order: no connection string, then a down link, then the server's openFailure.
    // openFailure is not consumed, so every later Open fails too.
    if (s.connectionString.empty())
        hr = s.Fail({{"[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified",
                      "IM002", 0, "Microsoft OLE DB Provider for ODBC Drivers"}});
    else if (s.server->linkDown)
        hr = s.Fail({ServerUnreachable()});
    else if (!s.server->openFailure.empty())
        hr = s.Fail(s.server->openFailure);
    if (FAILED(hr)) {
        s.server->calls.back() += " failed";
        return hr;
    }
    s.open = true;
    // Warnings of a successful Open replace the Errors collection, just as a batch's warnings do
    // in Run.
    if (!s.server->openWarnings.empty())
        s.errors = s.server->openWarnings;
    return S_OK;
}

HRESULT ConnectionObject::Close() {
    Session& s = *session_;
    if (!s.open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    s.Record("Close");
    // A lost link has taken the transaction with it; closing such a connection succeeds.
    s.LinkDown();
    // A transaction still open fails the close with InTransaction and leaves the connection open,
    // properties included.
    if (!s.transaction.empty()) {
        s.server->calls.back() += " failed";
        return AdoFailure(AdoErrorCode::InTransaction);
    }
    s.open = false;
    // Dynamic properties are lost when the connection closes.
    s.boundProvider.clear();
    s.properties.clear();
    return S_OK;
}

HRESULT ConnectionObject::Execute(BSTR text, VARIANT* affected, long options, _ADORecordset** out) {
    if (out != nullptr)
        *out = nullptr;
    Session& s = *session_;
    if (!s.open)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    const std::string sql = win32::Narrow(text == nullptr ? std::wstring_view() : std::wstring_view(text, SysStringLen(text)));
    const bool noRecords = (options & adExecuteNoRecords) != 0;
    s.Record((noRecords ? "Execute no records " : "Execute ") + sql);
    auto pending = std::make_shared<PendingResults>();
    pending->session = session_;
    HRESULT hr = s.Run(sql, pending->results);
    if (SUCCEEDED(hr) && noRecords) {
        // The caller takes no results: the first failure in the batch fails the call.
        for (const Result& result : pending->results) {
            if (result.kind == Result::Kind::Failure) {
                hr = s.Fail(result.errors);
                break;
            }
        }
        // affected takes the first result's row count only. A batch whose results count 3 and then
        // 5 rows sets 3, and a batch with no results leaves affected untouched.
        if (SUCCEEDED(hr) && affected != nullptr && !pending->results.empty()) {
            VariantClear(affected);
            affected->vt = VT_I4;
            affected->lVal = pending->results.front().rowCount;
        }
    } else if (SUCCEEDED(hr)) {
        // Without adExecuteNoRecords a recordset is due, so a null out is refused before any
        // result is consumed.
        if (out == nullptr)
            return E_POINTER;
        hr = NextResult(pending, affected, out);
    }
    if (FAILED(hr))
        s.server->calls.back() += " failed";
    return hr;
}

HRESULT ConnectionObject::BeginTrans(long* level) {
    Session& s = *session_;
    if (!s.open)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    s.Record("BeginTrans");
    if (s.LinkDown()) {
        s.server->calls.back() += " failed";
        return s.LinkFailure();
    }
    // Levels nest: each call pushes a level, and level returns the new depth, which is 1 for the
    // first.
    s.transaction.emplace_back();
    if (level != nullptr)
        *level = static_cast<long>(s.transaction.size());
    return S_OK;
}

HRESULT ConnectionObject::CommitTrans() {
    Session& s = *session_;
    if (!s.open)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    s.Record("CommitTrans");
    HRESULT hr = S_OK;
    if (s.LinkDown()) {
        hr = s.LinkFailure();
    } else if (s.transaction.empty()) {
        hr = s.Fail({NoTransaction()});
    } else if (!s.server->commitFailure.empty()) {
        // commitFailure is used once. Moving it out and clearing it makes only the next commit
        // fail.
        const std::vector<ProviderError> failure = std::move(s.server->commitFailure);
        s.server->commitFailure.clear();
        // Whether a failed commit ends the transaction is the provider's; the test says which.
        if (s.server->commitFailureEndsTransaction)
            s.transaction.clear();
        hr = s.Fail(failure);
    } else {
        // A successful commit moves the innermost level's statements into the next level out, or
        // into committed at depth one. With two levels, the inner commit keeps its statements
        // pending until the outer commit.
        std::vector<std::string> done = std::move(s.transaction.back());
        s.transaction.pop_back();
        std::vector<std::string>& into = s.transaction.empty() ? s.server->committed : s.transaction.back();
        into.insert(into.end(), done.begin(), done.end());
    }
    if (FAILED(hr))
        s.server->calls.back() += " failed";
    return hr;
}

HRESULT ConnectionObject::RollbackTrans() {
    Session& s = *session_;
    if (!s.open)
        return AdoFailure(AdoErrorCode::InvalidConnection);
    s.Record("RollbackTrans");
    HRESULT hr = S_OK;
    if (s.LinkDown())
        hr = s.LinkFailure();
    else if (s.transaction.empty())
        hr = s.Fail({NoTransaction()});
    else
        s.transaction.pop_back();
    if (FAILED(hr))
        s.server->calls.back() += " failed";
    return hr;
}

HRESULT ConnectionObject::get_Errors(ADOErrors** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = new ErrorsObject(session_);
    return S_OK;
}

}  // namespace tamsel::test::adodouble
