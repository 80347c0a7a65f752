// The property set saved and loaded as containers do it: a stream (IPersistStreamInit), the
// stream of a storage (IPersistStorage), a property bag (IPersistPropertyBag); truncated
// streams and records of a later version are refused and leave the control as it was.
#include "tests/activex/test_container.h"

#include <map>

namespace tamsel::test {
namespace {

// The container's property bag: named variants, converted to the type the reader asks for.
class MemoryBag final : public IPropertyBag {
public:
    // Every stored VARIANT belongs to the map, so clearing each one here frees the BSTRs that
    // SetText, Put and Write placed in it.
    ~MemoryBag() {
        for (auto& [name, value] : values)
            VariantClear(&value);
    }
    // Keyed by property name; a name appears once, and a second Put under the same name replaces
    // the first value.
    std::map<std::wstring, VARIANT> values;
    // Counts the references handed out through AddRef and QueryInterface; the bag lives on the
    // test's stack, so the count is only checked, never used to delete it.
    ULONG refs = 0;

    // The BSTR allocated here passes to the map through Put and is freed when the bag clears it.
    void SetText(const wchar_t* name, const wchar_t* text) {
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text);
        Put(name, v);
    }
    void SetLong(const wchar_t* name, LONG value) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = value;
        Put(name, v);
    }
    // The old value of a name is cleared before it is overwritten, so replacing a BSTR does not
    // leave it allocated; the new variant is stored as it is and belongs to the bag from then on.
    void Put(const wchar_t* name, VARIANT v) {
        if (auto it = values.find(name); it != values.end())
            VariantClear(&it->second);
        values[name] = v;
    }

    // Only IUnknown and IPropertyBag are answered, and a successful answer counts a reference just
    // as AddRef does.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IPropertyBag)
            return E_NOINTERFACE;
        *object = this;
        ++refs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts down; reaching zero deletes nothing because the test owns the object.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // A name the bag does not hold gives E_INVALIDARG. Otherwise the stored value is copied out
    // and converted to the type the caller put in value->vt.
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        const auto it = values.find(name);
        if (it == values.end())
            return E_INVALIDARG;
        // Taken before VariantInit, which resets vt to VT_EMPTY and would lose the type the reader
        // asked for.
        const VARTYPE wanted = value->vt;
        VariantInit(value);
        HRESULT hr = VariantCopy(value, &it->second);
        // VT_EMPTY means the reader takes the stored type as it is. Otherwise the conversion
        // happens in place, so a stored text "1" read as a number gives 1, while "zehn" fails with
        // DISP_E_TYPEMISMATCH and that code is returned.
        if (SUCCEEDED(hr) && wanted != VT_EMPTY)
            hr = VariantChangeType(value, value, 0, wanted);
        return hr;
    }
    // Stores a deep copy, so the caller keeps and clears its own variant; a name written twice
    // keeps only the later value.
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, value);
        Put(name, copy);
        return S_OK;
    }
};

// Converts to UTF-8 so tests can compare with narrow literals such as "Feldbuch Süd".
std::string Caption(const ComPtr<IUnknown>& control) {
    com::UniqueBstr text;
    EXPECT_EQ(As<IQuirlet_V2>(control, IID_IQuirlet_V2)->get_Caption(text.put()), S_OK);
    return text.Utf8();
}

void SetCaption(const ComPtr<IUnknown>& control, const char* text) {
    const auto caption = com::UniqueBstr::FromUtf8(text);
    ASSERT_EQ(As<IQuirlet_V2>(control, IID_IQuirlet_V2)->put_Caption(caption.get()), S_OK);
}

// A font property of the control's font object, read as a container reads it.
VARIANT FontProperty(const ComPtr<IUnknown>& control, DISPID dispid) {
    // Goes through the font object's IDispatch with no arguments; the caller owns the returned
    // variant and must clear it when it holds a BSTR.
    ComPtr<IFontDisp> font;
    EXPECT_EQ(As<IQuirlet_V2>(control, IID_IQuirlet_V2)->get_Font(font.put()), S_OK);
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(font->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
    return value;
}

// A control whose properties a container has changed from the design.
ComPtr<IUnknown> ChangedControl(control::Commands& commands) {
    // ExpectChanged checks exactly the values set here, so a round trip that loses any one of them
    // fails.
    auto control = CreateControl(commands);
    auto quirlet = As<IQuirlet_V2>(control, IID_IQuirlet_V2);
    SetCaption(control, "Feldbuch Süd");
    EXPECT_EQ(quirlet->put_Color(0x00123456), S_OK);
    EXPECT_EQ(quirlet->put_AxBorderStyle(afbSunken), S_OK);
    EXPECT_EQ(quirlet->put_KeyPreview(VARIANT_TRUE), S_OK);
    EXPECT_EQ(quirlet->put_SnapBuffer(17), S_OK);
    // The font as a property browser changes it: through the font object the control hands out.
    ComPtr<IFontDisp> font;
    EXPECT_EQ(quirlet->get_Font(font.put()), S_OK);
    const auto put = [&](DISPID dispid, VARIANT value) {
        // A property put only takes its single argument when that argument is named
        // DISPID_PROPERTYPUT.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        EXPECT_EQ(font->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
        // The lambda clears each value it receives, which frees the "Arial" BSTR; afterwards the
        // same variable is reused for the two booleans.
        VariantClear(&value);
    };
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(L"Arial");
    put(DISPID_FONT_NAME, value);
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_TRUE;
    put(DISPID_FONT_BOLD, value);
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_TRUE;
    put(DISPID_FONT_ITALIC, value);
    return control;
}

// A separate control checked after Load: every value must match what ChangedControl set, including
// the three font values read through the font's dispatch.
void ExpectChanged(const ComPtr<IUnknown>& control) {
    auto quirlet = As<IQuirlet_V2>(control, IID_IQuirlet_V2);
    EXPECT_EQ(Caption(control), "Feldbuch Süd");
    OLE_COLOR color = 0;
    quirlet->get_Color(&color);
    EXPECT_EQ(color, 0x00123456u);
    TxActiveFormBorderStyle border{};
    quirlet->get_AxBorderStyle(&border);
    EXPECT_EQ(border, afbSunken);
    VARIANT_BOOL preview = 0;
    quirlet->get_KeyPreview(&preview);
    EXPECT_EQ(preview, VARIANT_TRUE);
    LONG snap = 0;
    quirlet->get_SnapBuffer(&snap);
    EXPECT_EQ(snap, 17);
    VARIANT name = FontProperty(control, DISPID_FONT_NAME);
    EXPECT_EQ(std::wstring(name.bstrVal), L"Arial");
    // The font name comes back as a BSTR owned by the caller; the bold and italic results below
    // are VT_BOOL and hold nothing to free.
    VariantClear(&name);
    EXPECT_EQ(FontProperty(control, DISPID_FONT_BOLD).boolVal, VARIANT_TRUE);
    EXPECT_EQ(FontProperty(control, DISPID_FONT_ITALIC).boolVal, VARIANT_TRUE);
}

// The stream must be backed by an HGLOBAL. Its length comes from Stat rather than from the seek
// position, so the copy is the whole content wherever the position stands.
std::vector<BYTE> StreamBytes(IStream* stream) {
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream, &memory);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* data = static_cast<const BYTE*>(GlobalLock(memory));
    std::vector<BYTE> bytes(data, data + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return bytes;
}

// A growable memory stream that frees its HGLOBAL on release. It is rewound after writing so a
// Load reads from the first byte; an empty vector gives an empty stream, which Save uses as its
// target.
ComPtr<IStream> StreamOf(const std::vector<BYTE>& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

TEST(Persistence, StreamKeepsThePropertySet) {
    HookedCommands commands;
    auto saved = ChangedControl(commands);
    auto persist = As<IPersistStreamInit>(saved, IID_IPersistStreamInit);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Quirlet_V2);
    // A control whose properties were just changed reports itself dirty; a Save with fClearDirty
    // TRUE clears that.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ComPtr<IStream> stream = StreamOf({});
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ULARGE_INTEGER size{};
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    // GetSizeMax must equal the exact number of bytes Save wrote, not just an upper bound.
    EXPECT_EQ(size.QuadPart, StreamBytes(stream.get()).size());

    // A container loads a saved control instead of initialising it anew.
    auto loaded = CreateControl(commands);
    auto load = As<IPersistStreamInit>(loaded, IID_IPersistStreamInit);
    // Save left the position at the end of what it wrote.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(load->Load(stream.get()), S_OK);
    ExpectChanged(loaded);
    EXPECT_EQ(load->IsDirty(), S_FALSE);
    // A control initialised by Load refuses a later InitNew.
    EXPECT_EQ(load->InitNew(), E_UNEXPECTED);
    SetCaption(loaded, "anders");
    EXPECT_EQ(load->IsDirty(), S_OK);

    // Through the plain IPersistStream too, which some containers ask for.
    ComPtr<IPersistStream> plain;
    ASSERT_EQ(loaded->QueryInterface(IID_IPersistStream, plain.put_void()), S_OK);
    // Rewound again because the previous Load read up to the end.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(plain->Load(stream.get()), S_OK);
    EXPECT_EQ(Caption(loaded), "Feldbuch Süd");
}

TEST(Persistence, TruncatedStreamsAndLaterVersionsLeaveTheControlAsItWas) {
    HookedCommands commands;
    auto saved = ChangedControl(commands);
    ComPtr<IStream> stream = StreamOf({});
    ASSERT_EQ(As<IPersistStreamInit>(saved, IID_IPersistStreamInit)->Save(stream.get(), FALSE), S_OK);
    const std::vector<BYTE> bytes = StreamBytes(stream.get());

    auto control = CreateControl(commands);
    auto persist = As<IPersistStreamInit>(control, IID_IPersistStreamInit);
    // A caption the saved record does not hold, so any load that applied even part of the record
    // would change it.
    SetCaption(control, "Unverändert");
    // Every shorter stream, cut one byte later each time.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_EQ(persist->Load(StreamOf(cut).get()), E_FAIL) << length;
        ASSERT_EQ(Caption(control), "Unverändert") << length;
    }
    // The stream holds the record's size, then "TQV2" and the version.
    std::vector<BYTE> later = bytes;
    // Offsets 0 to 3 hold the size, 4 to 7 "TQV2" and 8 the version, so writing 3 there announces
    // a later version, which is refused with STG_E_OLDDLL.
    later[8] = 3;
    EXPECT_EQ(persist->Load(StreamOf(later).get()), STG_E_OLDDLL);
    std::vector<BYTE> foreign = bytes;
    // A record whose tag is not "TQV2" is refused.
    foreign[4] = 'X';
    EXPECT_EQ(persist->Load(StreamOf(foreign).get()), E_FAIL);
    std::vector<BYTE> huge = bytes;
    // Byte 3 is the last byte of the size field; 0x7F there makes the recorded size disagree with
    // the bytes the stream actually holds.
    huge[3] = 0x7F;
    EXPECT_EQ(persist->Load(StreamOf(huge).get()), E_FAIL);
    // None of the refused records, whether cut, of a later version, with a foreign tag or with a
    // wrong size, changed the control.
    EXPECT_EQ(Caption(control), "Unverändert");
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);

    // Still usable: the whole stream loads.
    ASSERT_EQ(persist->Load(StreamOf(bytes).get()), S_OK);
    ExpectChanged(control);
}

TEST(Persistence, StorageKeepsThePropertySetInItsContentsStream) {
    HookedCommands commands;
    ComPtr<ILockBytes> bytes;
    // The storage lives in memory: a compound file on lock bytes backed by an HGLOBAL.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           storage.put()),
              S_OK);
    auto saved = CreateControl(commands);
    auto persist = As<IPersistStorage>(saved, IID_IPersistStorage);
    ASSERT_EQ(persist->InitNew(storage.get()), S_OK);
    // A second InitNew on an initialised control is refused with CO_E_ALREADYINITIALIZED.
    EXPECT_EQ(persist->InitNew(storage.get()), CO_E_ALREADYINITIALIZED);
    SetCaption(saved, "Speicher");
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // Saved into the same storage it was initialised with; SaveCompleted(nullptr) then ends the
    // save before dirtiness is checked.
    ASSERT_EQ(persist->Save(storage.get(), TRUE), S_OK);
    ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);

    auto loaded = CreateControl(commands);
    // A second control reads from the same storage the first one wrote to.
    ASSERT_EQ(As<IPersistStorage>(loaded, IID_IPersistStorage)->Load(storage.get()), S_OK);
    EXPECT_EQ(Caption(loaded), "Speicher");

    // A storage without the control's stream is refused, and nothing changes.
    ComPtr<IStorage> empty;
    ComPtr<ILockBytes> emptyBytes;
    CreateILockBytesOnHGlobal(nullptr, TRUE, emptyBytes.put());
    // A new compound file holds no streams, so the control finds nothing to read.
    StgCreateDocfileOnILockBytes(emptyBytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, empty.put());
    EXPECT_EQ(As<IPersistStorage>(loaded, IID_IPersistStorage)->Load(empty.get()), STG_E_FILENOTFOUND);
    EXPECT_EQ(Caption(loaded), "Speicher");
}

TEST(Persistence, PropertyBagHoldsNamedValues) {
    HookedCommands commands;
    auto saved = ChangedControl(commands);
    MemoryBag bag;
    // fClearDirty and fSaveAllProperties are both TRUE, so every property is written: 22 named
    // properties plus the font as seven values gives the 29 entries checked below.
    ASSERT_EQ(As<IPersistPropertyBag>(saved, IID_IPersistPropertyBag)->Save(&bag, TRUE, TRUE), S_OK);
    EXPECT_EQ(std::wstring(bag.values.at(L"Caption").bstrVal), L"Feldbuch S\u00FCd");
    EXPECT_EQ(bag.values.at(L"AxBorderStyle").lVal, afbSunken);
    EXPECT_EQ(std::wstring(bag.values.at(L"Font.Name").bstrVal), L"Arial");
    // Bold is stored as a weight, FW_BOLD, in the variant's iVal.
    EXPECT_EQ(bag.values.at(L"Font.Weight").iVal, FW_BOLD);
    EXPECT_EQ(bag.values.size(), 22u + 7u);  // the properties, the font as seven values

    auto loaded = CreateControl(commands);
    ASSERT_EQ(As<IPersistPropertyBag>(loaded, IID_IPersistPropertyBag)->Load(&bag, nullptr), S_OK);
    ExpectChanged(loaded);
    // Every reference the control took on the bag during Save and Load was released again.
    EXPECT_EQ(bag.refs, 0u);
}

TEST(Persistence, PropertyBagOfAPageChangesWhatItNamesOrNothing) {
    HookedCommands commands;
    auto control = CreateControl(commands);
    auto persist = As<IPersistPropertyBag>(control, IID_IPersistPropertyBag);
    auto quirlet = As<IQuirlet_V2>(control, IID_IQuirlet_V2);

    // As a page's parameters give them: texts, only some of the properties.
    MemoryBag page;
    // Page parameters arrive as text; the bag's Read converts each one to the type the control
    // asks for, so "1" becomes the number 1, which is afbSingle.
    page.SetText(L"Caption", L"Vom Blatt");
    page.SetText(L"AxBorderStyle", L"1");
    ASSERT_EQ(persist->Load(&page, nullptr), S_OK);
    EXPECT_EQ(Caption(control), "Vom Blatt");
    TxActiveFormBorderStyle border{};
    quirlet->get_AxBorderStyle(&border);
    EXPECT_EQ(border, afbSingle);
    VARIANT_BOOL scaled = 0;
    quirlet->get_Scaled(&scaled);
    // Scaled is not named in the bag, so it keeps the value it had.
    EXPECT_EQ(scaled, VARIANT_TRUE);  // the design value stays

    // A value out of range or of no usable type: nothing changes, not even the good values.
    MemoryBag outOfRange;
    outOfRange.SetText(L"Caption", L"Nie");
    // PrintScale 9 fails with E_INVALIDARG, and the valid caption "Nie" in the same bag is not
    // applied either.
    outOfRange.SetLong(L"PrintScale", 9);
    EXPECT_EQ(persist->Load(&outOfRange, nullptr), E_INVALIDARG);
    MemoryBag wrongType;
    wrongType.SetText(L"Caption", L"Nie");
    // "zehn" cannot be converted to a number, so Read returns DISP_E_TYPEMISMATCH and Load passes
    // it on.
    wrongType.SetText(L"SnapBuffer", L"zehn");
    EXPECT_EQ(persist->Load(&wrongType, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Caption(control), "Vom Blatt");
    EXPECT_EQ(persist->Load(nullptr, nullptr), E_POINTER);
}

TEST(Persistence, CloseSavesThroughTheSiteOnlyWhenDirty) {
    HookedCommands commands;
    ContainerWindow container;
    TestSite site(container.get());
    auto control = CreateControl(commands);
    auto object = As<IOleObject>(control, IID_IOleObject);
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    // A newly created control is not dirty, so Close asks the site for nothing.
    EXPECT_EQ(object->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
    EXPECT_FALSE(site.Called("SaveObject"));
    SetCaption(control, "geändert");
    EXPECT_EQ(object->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
    EXPECT_TRUE(site.Called("SaveObject"));
    // 7 is none of the OLECLOSE values and is refused with E_INVALIDARG.
    EXPECT_EQ(object->Close(7), E_INVALIDARG);
    object->SetClientSite(nullptr);
    // Once the site is detached, the control holds no reference to it.
    EXPECT_EQ(site.refs, 0u);
}

}  // namespace
}  // namespace tamsel::test
