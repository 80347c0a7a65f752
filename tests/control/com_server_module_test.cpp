// The built module as a container meets it: its exports, its registration in the registry
// file, and creation by ProgID alone through that registration.
#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/registry.h"
#include "platform/posix/registry_class_resolver.h"
#include "platform/posix/system.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <dlfcn.h>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;

// The module path is fixed at build time under the binary directory, and SetUp checks that the
// file exists, so an unbuilt module shows as one clear setup failure rather than as a dlopen
// error.
const std::string kModule = std::string(TAMSEL_BINARY_DIR) + "/bin/Tamsel.ocx";

// A minimal events sink for the container test. It answers IUnknown, IDispatch and the events
// interface with itself and records each DISPID passed to Invoke. AddRef and Release return
// constants and free nothing, so it can live on the test's stack while a connection point holds
// it.
class EventCounter final : public IDispatch {
public:
    std::vector<DISPID> received;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IQuirlet_V2Events ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        received.push_back(member);
        return S_OK;
    }
};

class ComServerModule : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kModule)) << kModule << " is built by the target TamselModule";
        // RTLD_NOW resolves every symbol at load, so an unresolved import fails here with
        // dlerror's text instead of later inside a test.
        module_ = ::dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << ::dlerror();
        // The four in-process server exports are looked up by name. The assertion after them stops
        // the test if any is missing, before any call through a null pointer.
        getClassObject_ = reinterpret_cast<GetClassObjectFn>(::dlsym(module_, "DllGetClassObject"));
        canUnloadNow_ = reinterpret_cast<SimpleFn>(::dlsym(module_, "DllCanUnloadNow"));
        register_ = reinterpret_cast<SimpleFn>(::dlsym(module_, "DllRegisterServer"));
        unregister_ = reinterpret_cast<SimpleFn>(::dlsym(module_, "DllUnregisterServer"));
        ASSERT_TRUE(getClassObject_ && canUnloadNow_ && register_ && unregister_);
        // The registry file of the scoped home is seeded with a settings key before each test, so
        // the registration test compares against a file with content in it.
        home.WriteRegistry("[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                           "\"Report Path\"=\"C:\\\\Reports\\\\\"\r\n\r\n");
    }
    // The module stays loaded: the process may still hold what it made.

    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    using SimpleFn = HRESULT (*)();
    // Each test gets its own home; its registry.reg is the file that registration writes and the
    // registration test reads back.
    ScopedHome home;
    void* module_ = nullptr;
    GetClassObjectFn getClassObject_ = nullptr;
    SimpleFn canUnloadNow_ = nullptr;
    SimpleFn register_ = nullptr;
    SimpleFn unregister_ = nullptr;
};

TEST_F(ComServerModule, ClassObjectOnlyForTheControlsClass) {
    // The out pointer starts non-null so the test can see that a failing call clears it.
    void* object = reinterpret_cast<void*>(0x1);
    // IID_IDispatch used as a class ID is simply a class the module does not serve; only
    // CLSID_Quirlet_V2 has a class object.
    EXPECT_EQ(getClassObject_(IID_IDispatch, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(0x1);
    // The right class but an interface the factory lacks gives E_NOINTERFACE, which is distinct
    // from the wrong-class error above.
    EXPECT_EQ(getClassObject_(CLSID_Quirlet_V2, IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    com::ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject_(CLSID_Quirlet_V2, IID_IClassFactory, factory.put_void()), S_OK);
    // Holding only the class factory does not stop unloading.
    EXPECT_EQ(canUnloadNow_(), S_OK);
    com::ComPtr<IDispatch> control;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.put_void()), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    com::ComPtr<IDispatch> font;
    {
        VARIANT value;
        VariantInit(&value);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        // -512 is DISPID_FONT. The getter returns the font as a dispatch pointer inside the
        // VARIANT.
        ASSERT_EQ(control->Invoke(-512, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
        // Attach takes over the reference that Invoke put into the VARIANT, so no VariantClear is
        // needed.
        font = com::ComPtr<IDispatch>::Attach(value.pdispVal);
    }
    control.reset();
    EXPECT_EQ(canUnloadNow_(), S_FALSE);  // the font object is the module's too
    font.reset();
    // Only once both the control and its font are released does the module allow unloading.
    EXPECT_EQ(canUnloadNow_(), S_OK);
    // LockServer(TRUE) counts like a live object until the matching LockServer(FALSE).
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

// What only tests would use is not in the module: the control's window is the window
// system's, found by the control's identity as the host stand-in finds it.
TEST_F(ComServerModule, TheControlsWindowIsFoundInTheWindowSystemNotThroughAnInterface) {
    com::ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject_(CLSID_Quirlet_V2, IID_IClassFactory, factory.put_void()), S_OK);
    com::ComPtr<IUnknown> control;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, control.put_void()), S_OK);
    // {60241D4B-B714-4708-B38B-F72453764013}: the window interface the module once answered.
    const IID oldFormWindow = {0x60241D4B, 0xB714, 0x4708, {0xB3, 0x8B, 0xF7, 0x24, 0x53, 0x76, 0x40, 0x13}};
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(control->QueryInterface(oldFormWindow, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    posix::ControlWindow* window = posix::FindControlWindow(control.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DescribeState().substr(0, 25), "SpeedButton1 enabled=0 vi");
    const void* identity = control.get();
    control.reset();
    EXPECT_EQ(posix::FindControlWindow(identity), nullptr);
}

TEST_F(ComServerModule, RegistrationUnderTheModulesPathAndBackByteForByte) {
    // The file is read before registration so that, after unregistration, it must be identical
    // down to the byte, seeded key included.
    const std::string before = ReadFile(home.path() / "registry.reg");
    ASSERT_EQ(register_(), S_OK);
    const auto server = port::ReadRegistryValue(port::RegistryRoot::ClassesRoot,
                                                "CLSID\\" + com::GuidToString(CLSID_Quirlet_V2) + "\\InprocServer32", "");
    ASSERT_TRUE(server);
    // fs::canonical resolves links and relative parts of the build path, because the registered
    // server path must be the module's canonical path.
    EXPECT_EQ(server->text, fs::canonical(kModule).string());
    ASSERT_EQ(unregister_(), S_OK);
    EXPECT_EQ(ReadFile(home.path() / "registry.reg"), before);
}

// A container that knows only the ProgID, through IDispatch alone.
TEST_F(ComServerModule, ContainerCreatesTheControlByProgIdAndHearsOnCreateOnce) {
    ASSERT_EQ(register_(), S_OK);
    // The resolver lets CLSIDFromProgID and CoCreateInstance find classes in the registry file
    // that register_ has just written.
    posix::InstallRegistryClassResolver();
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"Plovana_v2.Quirlet_V2"), &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Quirlet_V2);
    com::ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.put_void()), S_OK);

    // Resolves one member name through GetIDsOfNames. A failure is recorded, but the test
    // continues with id 0.
    const auto idOf = [&](std::u16string name) {
        LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data())};
        DISPID id = 0;
        EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        return id;
    };
    // Reads a property with no arguments. The caller owns the returned VARIANT and clears it when
    // it holds a string.
    const auto get = [&](DISPID id) {
        VARIANT value;
        VariantInit(&value);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXPECT_EQ(control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
        return value;
    };
    VARIANT caption = get(idOf(u"Caption"));
    ASSERT_EQ(caption.vt, VT_BSTR);
    EXPECT_EQ(com::Utf8FromBstr(caption.bstrVal), "Quirlet_V2");
    VariantClear(&caption);

    const DISPID visible = idOf(u"Visible");
    VARIANT one;
    VariantInit(&one);
    one.vt = VT_I4;
    one.lVal = 1;
    DISPID named = DISPID_PROPERTYPUT;
    // One named argument, DISPID_PROPERTYPUT, marks the single value as the new property value, as
    // IDispatch property puts require.
    DISPPARAMS put{&one, &named, 1, 1};
    ASSERT_EQ(control->Invoke(visible, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    const VARIANT shown = get(visible);
    // Visible is put as VT_I4 1 but reads back as VT_BOOL VARIANT_TRUE, so the control converts
    // the value it is given.
    EXPECT_EQ(shown.vt, VT_BOOL);
    EXPECT_EQ(shown.boolVal, VARIANT_TRUE);

    com::ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control.As(IID_IConnectionPointContainer, container), S_OK);
    com::ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_IQuirlet_V2Events, point.put()), S_OK);
    EventCounter sink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // The first Advise fired OnCreate. This second one, after Unadvise, must not fire it again, so
    // the sink holds exactly one kOnCreate.
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.received, std::vector<DISPID>{control::kOnCreate});
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    ASSERT_EQ(unregister_(), S_OK);
    // Without the registration the ProgID means nothing.
    EXPECT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"Plovana_v2.Quirlet_V2"), &clsid), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace tamsel::test
