// The double's Recordset (a forward-only, read-only cursor, as Execute returns), its Fields
// and their values, and the walk over a batch's results with NextRecordset.
#include "tests/ado/double/ado_objects.h"

#include "platform/win32/wide_text.h"

namespace tamsel::test::adodouble {

namespace {

void SetAffected(VARIANT* affected, long count) {
    if (affected == nullptr)
        return;
    VariantClear(affected);
    affected->vt = VT_I4;
    affected->lVal = count;
}

}  // namespace

HRESULT NextResult(const std::shared_ptr<PendingResults>& pending, VARIANT* affected, _ADORecordset** out) {
    *out = nullptr;
    // No more results: the recordset is set to Nothing.
    if (pending->results.empty())
        return S_OK;
    Result next = std::move(pending->results.front());
    pending->results.pop_front();
    auto rows = std::make_shared<RowSet>();
    switch (next.kind) {
    case Result::Kind::Failure:
        return pending->session->Fail(next.errors);
    case Result::Kind::RowCount:
        // A statement that returns no rows gives a closed recordset.
        SetAffected(affected, next.rowCount);
        break;
    case Result::Kind::Rows:
        // A row set, possibly empty (then BOF and EOF are both true).
        SetAffected(affected, -1);
        rows->open = true;
        rows->columns = std::move(next.columns);
        rows->rows = std::move(next.rows);
        break;
    }
    *out = new RecordsetObject(std::move(rows), pending);
    return S_OK;
}

RecordsetObject::RecordsetObject(std::shared_ptr<RowSet> rows, std::shared_ptr<PendingResults> pending)
    : rows_(std::move(rows)), pending_(std::move(pending)) {}

bool RecordsetObject::Answers(REFIID iid) const {
    // _ADO, Recordset15, Recordset20, Recordset21 and _Recordset of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x534, 0x50E, 0x150E, 0x54F, 0x154F, 0x555, 0x1555, 0x556, 0x1556});
}

HRESULT RecordsetObject::get_State(LONG* state) {
    if (state == nullptr)
        return E_POINTER;
    *state = rows_->open ? adStateOpen : adStateClosed;
    return S_OK;
}

HRESULT RecordsetObject::get_BOF(VARIANT_BOOL* out) {
    if (out == nullptr)
        return E_POINTER;
    if (!rows_->open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    // Forward only: before the first row only when there is none.
    *out = rows_->rows.empty() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT RecordsetObject::get_EOF(VARIANT_BOOL* out) {
    if (out == nullptr)
        return E_POINTER;
    if (!rows_->open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    *out = rows_->AtEnd() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT RecordsetObject::MoveNext() {
    if (!rows_->open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    if (rows_->AtEnd())
        return AdoFailure(AdoErrorCode::NoCurrentRecord);
    ++rows_->position;
    return S_OK;
}

HRESULT RecordsetObject::get_Fields(ADOFields** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = new FieldsObject(rows_);
    return S_OK;
}

HRESULT RecordsetObject::Close() {
    if (!rows_->open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    rows_->open = false;
    closedByCaller_ = true;
    // The results not read yet are discarded (the server has run the whole batch).
    pending_->results.clear();
    return S_OK;
}

HRESULT RecordsetObject::NextRecordset(VARIANT* affected, _ADORecordset** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // A recordset the caller closed has no further results to move on to.
    if (closedByCaller_)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    pending_->session->Record("NextRecordset");
    // The current recordset is cleared; the next result comes as a recordset of its own.
    rows_->open = false;
    HRESULT hr = S_OK;
    if (!pending_->results.empty() && pending_->session->LinkDown())
        hr = pending_->session->LinkFailure();
    else
        hr = NextResult(pending_, affected, out);
    if (FAILED(hr))
        pending_->session->server->calls.back() += " failed";
    return hr;
}

bool FieldsObject::Answers(REFIID iid) const {
    // _Collection, Fields15, Fields20 and Fields of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x512, 0x506, 0x1506, 0x54D, 0x154D, 0x564, 0x1564});
}

HRESULT FieldsObject::get_Count(long* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = rows_->open ? static_cast<long>(rows_->columns.size()) : 0;
    return S_OK;
}

HRESULT FieldsObject::get_Item(VARIANT index, ADOField** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    std::vector<std::wstring> names;
    if (rows_->open) {
        for (const std::string& column : rows_->columns)
            names.push_back(win32::Wide(column));
    }
    const std::optional<std::size_t> position = ItemPosition(index, names);
    if (!position)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    *out = new FieldObject(rows_, *position);
    return S_OK;
}

bool FieldObject::Answers(REFIID iid) const {
    // _ADO, Field20 and Field of ADO 2.x and ADO 6.0.
    return IsAdoInterface(iid, {0x534, 0x54C, 0x154C, 0x569, 0x1569});
}

HRESULT FieldObject::get_Name(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(rows_->columns.at(column_));
    return S_OK;
}

HRESULT FieldObject::get_Value(VARIANT* out) {
    if (out == nullptr)
        return E_POINTER;
    VariantInit(out);
    if (!rows_->open)
        return AdoFailure(AdoErrorCode::ObjectClosed);
    if (rows_->AtEnd())
        return AdoFailure(AdoErrorCode::NoCurrentRecord);
    // A NULL column comes as VT_NULL.
    const Value& value = rows_->rows[rows_->position].at(column_);
    return VariantCopy(out, const_cast<VARIANT*>(&value.get()));
}

}  // namespace tamsel::test::adodouble
