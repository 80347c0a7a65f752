// Registration as an installer does it, with regsvr32, and back: every key of the class, its
// ProgID and type library while registered, and the registry exactly as it was afterwards.
#include "control/plovana_v2_ids.h"
#include "tests/module/module_file.h"
#include "tests/module/registered_module.h"
#include "tests/win32/class_registry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace tamsel::test {
namespace {

// A registration left over from before would be removed by the unregistration at the end. The
// snapshot comparison would then fail, so the test stops early instead.
TEST(Regsvr32, RegistersEveryKeyAndUnregistersToTheRegistryAsItWas) {
    const auto before = ClassesSnapshot();
    const std::wstring classKey = L"CLSID\\" + GuidText(CLSID_Quirlet_V2);
    ASSERT_FALSE(ClassesValue(classKey)) << "registered before the test";
    {
        RegisteredModule registered(ModuleFile());
        // An exit code of 0 is regsvr32's success. -1 would mean the program could not be started.
        ASSERT_EQ(registered.status(), 0);

        // A key with the value expected in it. A null name checks the key's own value; a name such
        // as ThreadingModel checks that named value.
        struct Expected {
            std::wstring key;
            const wchar_t* name;
            std::wstring value;
        };
        const std::wstring progId = L"Plovana_v2.Quirlet_V2";
        const Expected expected[] = {
            {classKey, nullptr, L"Quirlet_V2 Element"},
            {classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {progId, nullptr, L"Quirlet_V2 Element"},
            {progId + L"\\Clsid", nullptr, GuidText(CLSID_Quirlet_V2)},
            {classKey + L"\\ProgID", nullptr, progId},
            {classKey + L"\\Version", nullptr, L"1.0"},
            {classKey + L"\\TypeLib", nullptr, GuidText(LIBID_Plovana_v2)},
            {classKey + L"\\MiscStatus", nullptr, L"0"},
            {classKey + L"\\MiscStatus\\1", nullptr, L"205201"},
            {classKey + L"\\ToolboxBitmap32", nullptr, ModuleFile() + L",1"},
            {classKey + L"\\Control", nullptr, L""},
            {classKey + L"\\Verb\\0", nullptr, L"Eigenschaften,0,2"},
            // The system's type-library registration: the library and both interfaces.
            {L"TypeLib\\" + GuidText(LIBID_Plovana_v2) + L"\\1.0", nullptr, L"Plovana_v2 Library"},
            {L"Interface\\" + GuidText(IID_IQuirlet_V2), nullptr, L"IQuirlet_V2"},
            {L"Interface\\" + GuidText(DIID_IQuirlet_V2Events), nullptr, L"IQuirlet_V2Events"},
        };
        for (const Expected& e : expected) {
            // The wide key is copied character by character into the trace, which is enough for
            // these ASCII keys. Each failure then names the key it came from.
            SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
            // An absent key gives an empty optional, which never equals the expected text, so a
            // missing key fails as well as a wrong value.
            EXPECT_EQ(ClassesValue(e.key, e.name), e.value);
        }
        // The server's path: the module itself (in its short form where it holds a blank).
        const auto server = ClassesValue(classKey + L"\\InprocServer32");
        ASSERT_TRUE(server);
        wchar_t shortPath[MAX_PATH];
        GetShortPathNameW(ModuleFile().c_str(), shortPath, MAX_PATH);
        // regsvr32 may write either the long path or the short 8.3 form, so both are accepted.
        EXPECT_TRUE(*server == ModuleFile() || *server == shortPath);
        // The type library is found under the module's path.
        const auto library = ClassesValue(L"TypeLib\\" + GuidText(LIBID_Plovana_v2) + L"\\1.0\\409\\win32");
        // 409 is the locale and win32 the platform under which the type library's file path is
        // registered.
        EXPECT_EQ(library, ModuleFile());
    }
    EXPECT_FALSE(ClassesValue(classKey));
    EXPECT_FALSE(ClassesValue(L"Plovana_v2.Quirlet_V2"));
    // A whole snapshot of the class registry is compared, so any key left behind or removed that
    // was there before fails the test.
    EXPECT_TRUE(ClassesSnapshot() == before) << "the registry differs after unregistration";
}

TEST(Regsvr32, UnregisteringAModuleThatIsNotRegisteredSucceeds) {
    // Unregistering a module that is not registered must still return exit code 0.
    EXPECT_EQ(Regsvr32(L"/u /s", ModuleFile()), 0);
}

// A client that knows only the ProgID, as a script would be: create, read and write
// properties through IDispatch, which the module serves from its embedded type library.
class AutomationClient : public ::testing::Test {
protected:
    // CoInitialize enters a single-threaded apartment, which matches the Apartment threading model
    // registered for the class.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }

    static DISPID IdOf(IDispatch& object, const wchar_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        // EXPECT rather than ASSERT lets the test go on; on failure the id returned is whatever
        // GetIDsOfNames left, starting from 0.
        EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
        return id;
    }
    static VARIANT Get(IDispatch& object, DISPID id) {
        DISPPARAMS none{};
        VARIANT result;
        // The caller owns the returned VARIANT and clears it when it holds a BSTR, as the caption
        // check does.
        VariantInit(&result);
        EXPECT_EQ(object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
                  S_OK);
        return result;
    }
    static HRESULT Put(IDispatch& object, DISPID id, VARIANT value) {
        DISPID named = DISPID_PROPERTYPUT;
        // A property put has to name its single argument DISPID_PROPERTYPUT, hence one argument
        // and one named argument.
        DISPPARAMS params{&value, &named, 1, 1};
        return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
};

TEST_F(AutomationClient, CreatesTheControlByProgIdAndUsesItsProperties) {
    RegisteredModule registered(ModuleFile());
    ASSERT_EQ(registered.status(), 0);

    CLSID clsid{};
    // The ProgID resolves through the registry entries regsvr32 just wrote.
    ASSERT_EQ(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_Quirlet_V2);
    IDispatch* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
              S_OK);

    const DISPID caption = IdOf(*object, L"Caption");
    // Caption uses the standard DISPID_CAPTION rather than an id of its own.
    EXPECT_EQ(caption, DISPID_CAPTION);
    VARIANT text = Get(*object, caption);
    ASSERT_EQ(V_VT(&text), VT_BSTR);
    EXPECT_STREQ(V_BSTR(&text), L"Quirlet_V2");
    VariantClear(&text);

    // Names are found without regard to case; booleans travel as -1 and 0.
    const DISPID visible = IdOf(*object, L"visible");
    // 201 is the id the module's type library gives Visible. It is found from the lowercase name.
    EXPECT_EQ(visible, 201);
    VARIANT value;
    V_VT(&value) = VT_BOOL;
    // VARIANT_FALSE is 0 and VARIANT_TRUE is -1. Both are written and read back to prove the put
    // reaches the same state the get reports.
    V_BOOL(&value) = VARIANT_FALSE;
    EXPECT_EQ(Put(*object, visible, value), S_OK);
    VARIANT read = Get(*object, visible);
    EXPECT_EQ(V_VT(&read), VT_BOOL);
    EXPECT_EQ(V_BOOL(&read), VARIANT_FALSE);
    V_BOOL(&value) = VARIANT_TRUE;
    EXPECT_EQ(Put(*object, visible, value), S_OK);
    read = Get(*object, visible);
    EXPECT_EQ(V_BOOL(&read), VARIANT_TRUE);

    // Its type information is the embedded library's.
    ITypeInfo* info = nullptr;
    ASSERT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
    BSTR name = nullptr;
    // MEMBERID_NIL asks for the documentation of the type itself, whose name must be the
    // interface's.
    EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_STREQ(name, L"IQuirlet_V2");
    SysFreeString(name);
    info->Release();
    object->Release();
}

TEST_F(AutomationClient, UnknownProgIdIsNotFound) {
    CLSID clsid{};
    // CLSIDFromProgID gives CO_E_CLASSSTRING for a ProgID with no registration.
    EXPECT_EQ(CLSIDFromProgID(L"Plovana_v2.NoSuchControl", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace tamsel::test
