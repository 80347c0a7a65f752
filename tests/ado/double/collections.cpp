// The double's Errors collection with its Error objects, and the Connection's dynamic
// Properties.
#include "tests/ado/double/ado_objects.h"

namespace tamsel::test::adodouble {

bool ErrorsObject::Answers(REFIID iid) const {
    // _Collection and Errors.
    return IsAdoInterface(iid, {0x512, 0x501});
}

HRESULT ErrorsObject::get_Count(long* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<long>(session_->errors.size());
    return S_OK;
}

HRESULT ErrorsObject::get_Item(VARIANT index, ADOError** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Errors are reached by their ordinal only.
    const std::vector<std::wstring> noNames(session_->errors.size());
    const std::optional<std::size_t> position = index.vt == VT_BSTR ? std::nullopt : ItemPosition(index, noNames);
    if (!position)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    *out = new ErrorObject(session_->errors[*position]);
    return S_OK;
}

// Empties the list in the shared session, so every Errors object made from this connection then
// counts zero.
HRESULT ErrorsObject::Clear() {
    session_->errors.clear();
    return S_OK;
}

bool ErrorObject::Answers(REFIID iid) const { return IsAdoInterface(iid, {0x500}); }

HRESULT ErrorObject::get_Number(long* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = error_.number;
    return S_OK;
}
HRESULT ErrorObject::get_Source(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(error_.source);
    return S_OK;
}
HRESULT ErrorObject::get_Description(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(error_.description);
    return S_OK;
}
// HelpFile is always an empty string and HelpContext always 0, whatever the provider's error held.
HRESULT ErrorObject::get_HelpFile(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(std::string());
    return S_OK;
}
HRESULT ErrorObject::get_HelpContext(long* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = 0;
    return S_OK;
}
HRESULT ErrorObject::get_SQLState(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(error_.sqlState);
    return S_OK;
}
HRESULT ErrorObject::get_NativeError(long* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = error_.nativeError;
    return S_OK;
}

bool PropertiesObject::Answers(REFIID iid) const {
    // _Collection and Properties.
    return IsAdoInterface(iid, {0x512, 0x504});
}

HRESULT PropertiesObject::get_Count(long* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<long>(session_->properties.size());
    return S_OK;
}

HRESULT PropertiesObject::get_Item(VARIANT index, ADOProperty** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Names are gathered in the session's order, so ordinal n and the name at n pick the same
    // property.
    std::vector<std::wstring> names;
    for (const auto& property : session_->properties)
        names.push_back(property.first);
    const std::optional<std::size_t> position = ItemPosition(index, names);
    if (!position)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    *out = new PropertyObject(session_, session_->boundProvider, names[*position]);
    return S_OK;
}

bool PropertyObject::Answers(REFIID iid) const { return IsAdoInterface(iid, {0x503}); }

// Yields nothing once the session has bound another provider's properties, so a Property fetched
// before that rebinding fails with ItemNotFound instead of reaching a slot it does not own.
Value* PropertyObject::Slot() const {
    if (session_->boundProvider != provider_)
        return nullptr;
    for (auto& [name, value] : session_->properties) {
        if (name == name_)
            return &value;
    }
    return nullptr;
}

HRESULT PropertyObject::get_Value(VARIANT* out) {
    if (out == nullptr)
        return E_POINTER;
    VariantInit(out);
    Value* slot = Slot();
    if (slot == nullptr)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    // VariantCopy gives the caller its own copy; the const_cast is only there because VariantCopy
    // takes a non-const source.
    return VariantCopy(out, const_cast<VARIANT*>(&slot->get()));
}

// The slot is checked before the value, so a stale property reports ItemNotFound even for a value
// that would not convert.
HRESULT PropertyObject::put_Value(VARIANT value) {
    Value* slot = Slot();
    if (slot == nullptr)
        return AdoFailure(AdoErrorCode::ItemNotFound);
    VARIANT number;
    VariantInit(&number);
    // Every property is stored as a VT_I4: a BSTR "30" is stored as 30, and a value that will not
    // convert fails with InvalidArgument.
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return AdoFailure(AdoErrorCode::InvalidArgument);
    slot->Set(number);
    return S_OK;
}

HRESULT PropertyObject::get_Name(BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = NewBstr(name_);
    return S_OK;
}

}  // namespace tamsel::test::adodouble
