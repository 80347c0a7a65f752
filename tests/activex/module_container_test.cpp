// The registered module in the hands of the system's own container helpers: created by its
// ProgID, saved and loaded by OleSave and OleLoad (which give the site first, as the
// registration asks), drawn by OleDraw, its verbs and user type from the registry, its
// class information from its type library; nothing left alive afterwards.
#include "tests/activex/test_container.h"
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"

namespace tamsel::test {
namespace {

// OLE is initialized and the module registered for each test, and its ProgID resolved to the class
// id. TearDown requires the module to agree to unloading, then frees unused libraries and
// uninitializes OLE.
class ModuleContainer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        // The registration must have succeeded before any test creates the control through the
        // registry.
        ASSERT_EQ(registered_.status(), 0);
        ASSERT_EQ(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid_), S_OK);
    }
    void TearDown() override {
        // Every object of the module is gone: it may be unloaded.
        if (const HMODULE module = GetModuleHandleW(L"Tamsel.ocx"); module != nullptr) {
            using CanUnload = HRESULT(STDAPICALLTYPE*)();
            const auto canUnload = reinterpret_cast<CanUnload>(GetProcAddress(module, "DllCanUnloadNow"));
            ASSERT_NE(canUnload, nullptr);
            EXPECT_EQ(canUnload(), S_OK);
        }
        // A delay of 0 lets COM free the module at once, since DllCanUnloadNow has just said S_OK.
        CoFreeUnusedLibrariesEx(0, 0);
        OleUninitialize();
    }

    // Constructed with the fixture, so registration happens before SetUp checks its status.
    RegisteredModule registered_{ModuleFile()};
    CLSID clsid_{};
};

TEST_F(ModuleContainer, SavedByOleSaveAndLoadedByOleLoadWithTheSiteFirst) {
    ContainerWindow container;
    TestSite site(container.get());
    ComPtr<ILockBytes> bytes;
    // A memory-backed byte array; TRUE frees the memory when the last reference goes.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           storage.put()),
              S_OK);
    {
        ComPtr<IOleObject> object;
        ASSERT_EQ(CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.put_void()), S_OK);
        ComPtr<IPersistStorage> persist;
        ASSERT_EQ(object.As(IID_IPersistStorage, persist), S_OK);
        // A new object initialized on the storage it will later be saved to.
        ASSERT_EQ(persist->InitNew(storage.get()), S_OK);
        ComPtr<IQuirlet_V2> quirlet;
        ASSERT_EQ(object.As(IID_IQuirlet_V2, quirlet), S_OK);
        const auto caption = com::UniqueBstr::FromUtf8("Gesichert");
        ASSERT_EQ(quirlet->put_Caption(caption.get()), S_OK);
        // OleSave writes the class id into the storage before asking the object to save; TRUE says
        // it is the same storage the object was initialized with.
        ASSERT_EQ(OleSave(persist.get(), storage.get(), TRUE), S_OK);
        // Per IPersistStorage, the object must not write to its storage after Save until
        // SaveCompleted; null keeps the current storage.
        ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    }
    CLSID stored{};
    // The class id written by OleSave must be the control's, or OleLoad could not create the right
    // class.
    ASSERT_EQ(ReadClassStg(storage.get(), &stored), S_OK);
    EXPECT_EQ(stored, clsid_);

    ComPtr<IOleObject> loaded;
    // OleLoad creates the object from the stored class id, loads it, and hands the site to the
    // control as part of loading.
    ASSERT_EQ(OleLoad(storage.get(), IID_IOleObject, &site, loaded.put_void()), S_OK);
    ComPtr<IOleClientSite> held;
    ASSERT_EQ(loaded->GetClientSite(held.put()), S_OK);
    // The control holds exactly the site passed to OleLoad.
    EXPECT_EQ(held.get(), static_cast<IOleClientSite*>(&site));
    // Dropped now, so it cannot count in the site's reference check at the end.
    held.reset();
    ComPtr<IQuirlet_V2> quirlet;
    ASSERT_EQ(loaded.As(IID_IQuirlet_V2, quirlet), S_OK);
    com::UniqueBstr caption;
    ASSERT_EQ(quirlet->get_Caption(caption.put()), S_OK);
    EXPECT_EQ(caption.Utf8(), "Gesichert");

    // In place in the container, then closed and let go.
    RECT pos{0, 0, 202, 81};
    // OLEIVERB_SHOW puts the control in place in the container as its one child window.
    ASSERT_EQ(loaded->DoVerb(OLEIVERB_SHOW, nullptr, &site, 0, container.get(), &pos), S_OK);
    EXPECT_EQ(container.Children(), 1);
    ASSERT_EQ(loaded->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(container.Children(), 0);
    ASSERT_EQ(loaded->SetClientSite(nullptr), S_OK);
    quirlet.reset();
    loaded.reset();
    EXPECT_EQ(site.refs, 0u);
}

// OleDraw, which goes through the control's view object into a plain device context, must produce
// pixel for pixel what the control's painter draws at 202 by 81.
TEST_F(ModuleContainer, DrawnByOleDrawAsThePainterDrawsIt) {
    ComPtr<IUnknown> control;
    ASSERT_EQ(CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.put_void()), S_OK);
    const std::vector<DWORD> expected = PainterPicture(control);
    const RECT bounds{0, 0, 202, 81};
    const auto drawn = Capture(202, 81, [&](HDC dc) { EXPECT_EQ(OleDraw(control.get(), DVASPECT_CONTENT, dc, &bounds), S_OK); });
    EXPECT_EQ(drawn, expected);
}

// The control offers exactly one verb, 0, with the registered name, and the enumeration ends after
// it with S_FALSE. The user type and user class id come back as registered, and the class
// information is the coclass for this class id.
TEST_F(ModuleContainer, VerbsUserTypeAndClassInformationComeFromTheRegistrationAndTypeLibrary) {
    ComPtr<IOleObject> object;
    ASSERT_EQ(CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.put_void()), S_OK);
    ComPtr<IEnumOLEVERB> verbs;
    ASSERT_EQ(object->EnumVerbs(verbs.put()), S_OK);
    OLEVERB verb{};
    ULONG fetched = 0;
    ASSERT_EQ(verbs->Next(1, &verb, &fetched), S_OK);
    EXPECT_EQ(verb.lVerb, 0);
    EXPECT_EQ(std::wstring(verb.lpszVerbName), L"Eigenschaften");
    // The enumerator allocates each verb name with the COM task allocator; the caller frees it.
    CoTaskMemFree(verb.lpszVerbName);
    EXPECT_EQ(verbs->Next(1, &verb, &fetched), S_FALSE);
    verbs.reset();

    LPOLESTR type = nullptr;
    ASSERT_EQ(object->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
    EXPECT_EQ(std::wstring(type), L"Quirlet_V2 Element");
    CoTaskMemFree(type);
    CLSID user{};
    ASSERT_EQ(object->GetUserClassID(&user), S_OK);
    EXPECT_EQ(user, clsid_);

    ComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(object.As(IID_IProvideClassInfo2, info), S_OK);
    ComPtr<ITypeInfo> classInfo;
    ASSERT_EQ(info->GetClassInfo(classInfo.put()), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(classInfo->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, clsid_);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    classInfo->ReleaseTypeAttr(attributes);
    // The default source interface the class names is the one GetGUID gives.
    GUID source{};
    // The coclass's default source interface must be the events interface the connection point
    // uses.
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID_IQuirlet_V2Events);
}

// What users install answers nothing only tests would use: the window interface tests once
// clicked and painted through is gone; a container finds the control's window through
// IOleInPlaceObject, after in-place activation.
TEST_F(ModuleContainer, AnswersNoTestInterfaceAndShowsItsWindowAsContainersAskForIt) {
    ComPtr<IUnknown> control;
    ASSERT_EQ(CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.put_void()), S_OK);
    // {60241D4B-B714-4708-B38B-F72453764013}
    const IID oldFormWindow = {0x60241D4B, 0xB714, 0x4708, {0xB3, 0x8B, 0xF7, 0x24, 0x53, 0x76, 0x40, 0x13}};
    // Preset to a non-null value so the check below proves QueryInterface writes null on refusal.
    void* answer = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(control->QueryInterface(oldFormWindow, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    ContainerWindow container;
    TestSite site(container.get());
    auto object = As<IOleObject>(control, IID_IOleObject);
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    ASSERT_EQ(As<IPersistStreamInit>(control, IID_IPersistStreamInit)->InitNew(), S_OK);
    HWND window = nullptr;
    auto inPlace = As<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
    // Before in-place activation the control has no window to give.
    EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL) << "no window before in-place activation";
    RECT pos{10, 20, 212, 101};
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container.get(), &pos), S_OK);
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
    // After activation the control's window is the container's only child.
    EXPECT_EQ(GetParent(window), container.get());
    EXPECT_EQ(container.Children(), 1);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
}

}  // namespace
}  // namespace tamsel::test
