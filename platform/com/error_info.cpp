// Per-thread error information: the object a failing COM method leaves for its caller.
#include "compat/com_runtime.h"
#include "platform/com/com_object.h"

#include <atomic>
#include <new>
#include <string>

namespace {
namespace com = tamsel::com;

// A null pointer reads as empty; otherwise the text is copied up to its terminating zero, so the
// object never keeps the caller's buffer.
std::u16string Copy(LPCOLESTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

// Each call allocates a fresh BSTR that the caller must free. If the allocation fails, *out is
// left null and the result is E_OUTOFMEMORY.
HRESULT ToBstr(const std::u16string& text, BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// One object implements both interfaces. A writer fills it through ICreateErrorInfo, SetErrorInfo
// stores it for the thread, and a reader gets the same fields back through IErrorInfo.
class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        // Both bases derive from IUnknown, so this conversion picks the IErrorInfo one. Queries
        // for IUnknown and for IErrorInfo then return the same pointer.
        IErrorInfo* info = this;
        return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, info}, {IID_IErrorInfo, info},
                                                        {IID_ICreateErrorInfo, static_cast<ICreateErrorInfo*>(this)}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return refs_.Release(this); }

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        if (guid == nullptr)
            return E_POINTER;
        *guid = guid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return ToBstr(source_, source); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override { return ToBstr(description_, text); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* file) override { return ToBstr(helpFile_, file); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) override {
        if (context == nullptr)
            return E_POINTER;
        *context = helpContext_;
        return S_OK;
    }

    // Each setter copies its argument and returns S_OK.
    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) override {
        source_ = Copy(source);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR text) override {
        description_ = Copy(text);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR file) override {
        helpFile_ = Copy(file);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

private:
    friend class tamsel::com::RefCount;  // the last Release deletes
    ~ErrorInfo() = default;

    com::RefCount refs_;
    GUID guid_{};
    std::u16string source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

// Owns the thread's current error object.
struct ThreadErrorSlot {
    // Holds one reference, released when the thread ends.
    IErrorInfo* info = nullptr;
    ~ThreadErrorSlot() {
        if (info != nullptr)
            info->Release();
    }
};
// thread_local, so an error posted on one thread is never seen by another.
thread_local ThreadErrorSlot tCurrent;

}  // namespace

extern "C" HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
    if (info == nullptr)
        return E_POINTER;
    // nothrow, so running out of memory becomes E_OUTOFMEMORY with *info set to null, instead of
    // an exception crossing the C boundary.
    auto* created = new (std::nothrow) ErrorInfo();
    *info = created;
    return created == nullptr ? E_OUTOFMEMORY : S_OK;
}

extern "C" HRESULT SetErrorInfo(ULONG /*reserved*/, IErrorInfo* info) {
    // AddRef comes before the old object is released, so passing the object already stored cannot
    // free it in between. A null info just clears the slot.
    if (info != nullptr)
        info->AddRef();
    if (tCurrent.info != nullptr)
        tCurrent.info->Release();
    tCurrent.info = info;
    return S_OK;
}

// Hands the thread's error object to the caller and clears it, as the system does.
extern "C" HRESULT GetErrorInfo(ULONG /*reserved*/, IErrorInfo** info) {
    // The stored reference moves to the caller, who must release it; a second call then returns
    // S_FALSE with null.
    if (info == nullptr)
        return E_POINTER;
    *info = tCurrent.info;
    tCurrent.info = nullptr;
    return *info == nullptr ? S_FALSE : S_OK;
}
