// The type library embedded in Tamsel.ocx, as Windows loads it, against the C++ description
// that late binding is served from and the C++ interface declarations: every method, DISPID,
// flag, GUID and help text, so the two can never drift apart.
#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "tests/module/module_file.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
// Identities and the slot count as the generated header declares them, with C linkage; the
// GeneratedHeader test compares them with the C++ constants and with the vtable method list.
const GUID* GeneratedLibraryId(void);
const GUID* GeneratedInterfaceId(void);
const GUID* GeneratedEventsId(void);
const GUID* GeneratedClassId(void);
unsigned GeneratedVtableSlots(void);
}

namespace tamsel::control {
namespace {

// A null BSTR gives an empty string. The length comes from SysStringLen, so no terminating zero is
// relied on.
std::string Utf8(BSTR text) {
    return text ? port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)))
                : std::string();
}

// A type's or member's name and help string.
struct Documentation {
    std::string name;
    std::string help;
};

// MEMBERID -1 asks for the type's or library's own name and help rather than a member's.
// Help-context and help-file outputs are not requested. Both BSTRs are copied into the result
// before they are freed.
template <typename Owner>
Documentation Document(Owner& owner, MEMBERID member) {
    BSTR name = nullptr;
    BSTR help = nullptr;
    EXPECT_EQ(owner.GetDocumentation(member, &name, &help, nullptr, nullptr), S_OK);
    Documentation result{Utf8(name), Utf8(help)};
    SysFreeString(name);
    SysFreeString(help);
    return result;
}

// SetUp loads the library from the module file with REGKIND_NONE, so nothing is registered. Its
// ASSERT ends the test if loading fails. TypeOf only records a failed lookup with EXPECT, so a
// caller that goes on to use the pointer must check it, as the enumeration test does.
class EmbeddedTypeLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadTypeLibEx(test::ModuleFile().c_str(), REGKIND_NONE, library.put()), S_OK);
    }

    com::ComPtr<ITypeInfo> TypeOf(REFGUID guid) {
        com::ComPtr<ITypeInfo> info;
        EXPECT_EQ(library->GetTypeInfoOfGuid(guid, info.put()), S_OK);
        return info;
    }

    com::ComPtr<ITypeLib> library;
};

// The type's attributes, released with the owner.
class TypeAttributes {
public:
    // The ITypeInfo is held by reference and must outlive this object; each test declares it after
    // the ComPtr it came from, so it is destroyed first. Copying is deleted so ReleaseTypeAttr
    // runs once per GetTypeAttr.
    explicit TypeAttributes(ITypeInfo& info) : info_(info) { EXPECT_EQ(info.GetTypeAttr(&attr_), S_OK); }
    ~TypeAttributes() { info_.ReleaseTypeAttr(attr_); }
    TypeAttributes(const TypeAttributes&) = delete;
    TypeAttributes& operator=(const TypeAttributes&) = delete;
    const TYPEATTR* operator->() const { return attr_; }

private:
    ITypeInfo& info_;
    TYPEATTR* attr_ = nullptr;
};

class FunctionDescription {
public:
    // The index is a position in the type's function list, not a DISPID. The FUNCDESC is released
    // with this object, on the same pattern as TypeAttributes.
    FunctionDescription(ITypeInfo& info, UINT index) : info_(info) { EXPECT_EQ(info.GetFuncDesc(index, &desc_), S_OK); }
    ~FunctionDescription() { info_.ReleaseFuncDesc(desc_); }
    FunctionDescription(const FunctionDescription&) = delete;
    FunctionDescription& operator=(const FunctionDescription&) = delete;
    const FUNCDESC* operator->() const { return desc_; }

private:
    ITypeInfo& info_;
    FUNCDESC* desc_ = nullptr;
};

TEST_F(EmbeddedTypeLibrary, IsTheControlLibraryPlovanaV2) {
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == LIBID_Plovana_v2);
    EXPECT_EQ(attr->wMajorVerNum, kLibraryMajor);
    EXPECT_EQ(attr->wMinorVerNum, kLibraryMinor);
    EXPECT_EQ(attr->lcid, kLibraryLcid);
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    // Only the control bit is required; other library flags may be set too.
    EXPECT_TRUE(attr->wLibFlags & LIBFLAG_FCONTROL);
    library->ReleaseTLibAttr(attr);

    // The library's own documentation uses member -1, like a type's.
    const Documentation doc = Document(*library.get(), -1);
    EXPECT_EQ(doc.name, kLibraryName);
    EXPECT_EQ(doc.help, kLibraryHelp);
}

TEST_F(EmbeddedTypeLibrary, DualInterfaceHasEveryMethodInVirtualTableOrder) {
    // The dual interface's dispatch description refers to its virtual-table description.
    auto dispatch = TypeOf(IID_IQuirlet_V2);
    HREFTYPE vtableRef = 0;
    // On a dual interface's dispatch description, implemented-type index -1 names the paired
    // virtual-table description, whose functions carry vtable offsets.
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableRef), S_OK);
    com::ComPtr<ITypeInfo> vtable;
    ASSERT_EQ(dispatch->GetRefTypeInfo(vtableRef, vtable.put()), S_OK);

    const TypeAttributes attr(*vtable.get());
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(attr->guid == IID_IQuirlet_V2);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(Document(*vtable.get(), -1).help, kInterfaceHelp);

    // The vtable description lists only the interface's own methods, not the seven inherited ones,
    // so its count must equal the list's.
    const std::vector<std::string> methods = QuirletVtableMethods();
    ASSERT_EQ(attr->cFuncs, methods.size());
    UINT index = 0;
    // The expected vtable position is derived by walking properties in description order, each
    // with its accessors in the order get, put, putref, skipping any the access flags do not
    // declare. A property with get and put takes two consecutive slots, get first. A property with
    // only put takes one.
    for (const PropertyDescription& property : QuirletProperties()) {
        for (const INVOKEKIND kind : {INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF}) {
            const bool declared = (kind == INVOKE_PROPERTYGET && (property.access & kGet)) ||
                                  (kind == INVOKE_PROPERTYPUT && (property.access & kPut)) ||
                                  (kind == INVOKE_PROPERTYPUTREF && (property.access & kPutRef));
            if (!declared)
                continue;
            // The trace names the method the list puts at this slot, so a failure shows which
            // entry drifted.
            SCOPED_TRACE(methods[index]);
            const FunctionDescription func(*vtable.get(), index);
            EXPECT_EQ(func->memid, property.dispid);
            EXPECT_EQ(func->invkind, kind);
            EXPECT_EQ((func->wFuncFlags & FUNCFLAG_FHIDDEN) != 0, property.hidden);
            EXPECT_EQ(func->funckind, FUNC_PUREVIRTUAL);
            // After IUnknown's three and IDispatch's four methods.
            EXPECT_EQ(func->oVft, static_cast<SHORT>((7 + index) * sizeof(void*)));
            // All accessors of one property share its DISPID, so the name lookup by memid resolves
            // to the property's name whichever accessor this is.
            EXPECT_EQ(Document(*vtable.get(), func->memid).name, property.name);
            ++index;
        }
    }
    // Reaching the count proves every listed slot was matched by a declared accessor, not just
    // that the counts agree.
    EXPECT_EQ(index, methods.size());
}

TEST_F(EmbeddedTypeLibrary, PropertyTypesMatchTheDescription) {
    auto dispatch = TypeOf(IID_IQuirlet_V2);
    const TypeAttributes attr(*dispatch.get());
    // The dispatch description lists each property accessor as a function.
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        const FunctionDescription func(*dispatch.get(), i);
        if (func->invkind != INVOKE_PROPERTYGET)
            continue;
        const PropertyDescription* property = FindProperty(func->memid);
        ASSERT_NE(property, nullptr) << func->memid;
        SCOPED_TRACE(std::string(property->name));
        const VARTYPE vt = func->elemdescFunc.tdesc.vt;
        switch (property->type) {
        case PropertyType::Bool: EXPECT_EQ(vt, VT_BOOL); break;
        case PropertyType::Long: EXPECT_EQ(vt, VT_I4); break;
        case PropertyType::String: EXPECT_EQ(vt, VT_BSTR); break;
        // Only the pointer level is checked; what the font pointer points to is not examined.
        case PropertyType::Font: EXPECT_EQ(vt, VT_PTR); break;
        // widl records OLE_COLOR as the 32-bit unsigned integer it is defined as; the
        // enumerations are named types of their own.
        case PropertyType::Color: EXPECT_EQ(vt, VT_UI4); break;
        case PropertyType::BorderStyle:
        case PropertyType::PrintScale:
        case PropertyType::PopupMode: EXPECT_EQ(vt, VT_USERDEFINED); break;
        }
    }
}

// Events are compared position by position with kQuirletEvents, so that table's order must match
// the library's. An event with keyByReference must take exactly one parameter, a pointer to a
// 16-bit integer. Every other event takes none.
TEST_F(EmbeddedTypeLibrary, EventInterfaceHasEveryEvent) {
    auto events = TypeOf(DIID_IQuirlet_V2Events);
    const TypeAttributes attr(*events.get());
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(Document(*events.get(), -1).help, kEventsHelp);
    ASSERT_EQ(attr->cFuncs, kQuirletEvents.size());
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        const FunctionDescription func(*events.get(), i);
        const EventDescription& expected = kQuirletEvents[i];
        SCOPED_TRACE(std::string(expected.name));
        EXPECT_EQ(func->memid, expected.dispid);
        EXPECT_EQ(func->invkind, INVOKE_FUNC);
        EXPECT_EQ(Document(*events.get(), func->memid).name, expected.name);
        if (expected.keyByReference) {
            ASSERT_EQ(func->cParams, 1);
            EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_PTR);
            EXPECT_EQ(func->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_I2);
        } else {
            EXPECT_EQ(func->cParams, 0);
        }
    }
}

// Besides creatable and control flags, the class must implement exactly two types. Index 0 is the
// default interface and index 1 the default source of events. Flags are compared whole, so any
// extra flag on either fails the test.
TEST_F(EmbeddedTypeLibrary, ClassIsACreatableControlWithItsDefaultInterfaces) {
    auto coclass = TypeOf(CLSID_Quirlet_V2);
    const TypeAttributes attr(*coclass.get());
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCANCREATE);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCONTROL);
    const Documentation doc = Document(*coclass.get(), -1);
    EXPECT_EQ(doc.name, kClassName);
    EXPECT_EQ(doc.help, kClassHelp);

    ASSERT_EQ(attr->cImplTypes, 2);
    struct Expected {
        const IID* iid;
        int flags;
    };
    const Expected expected[] = {{&IID_IQuirlet_V2, IMPLTYPEFLAG_FDEFAULT},
                                 {&DIID_IQuirlet_V2Events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    for (UINT i = 0; i < 2; ++i) {
        INT flags = 0;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags);
        HREFTYPE ref = 0;
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
        com::ComPtr<ITypeInfo> implemented;
        // Each implemented-type reference is resolved to its description so that its GUID can be
        // compared with the expected IID.
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, implemented.put()), S_OK);
        const TypeAttributes implementedAttr(*implemented.get());
        EXPECT_TRUE(implementedAttr->guid == *expected[i].iid);
    }
}

// The enumeration types are looked up by GUID and checked for name, member names and values in
// declaration order. TxMouseButton is checked here although no PropertyType case above refers to
// it.
TEST_F(EmbeddedTypeLibrary, EnumerationsHaveTheirGuidsAndMembers) {
    struct Member {
        const char* name;
        LONG value;
    };
    struct Enumeration {
        const GUID* guid;
        const char* name;
        std::vector<Member> members;
    };
    const Enumeration enumerations[] = {
        {&GUID_TxActiveFormBorderStyle, "TxActiveFormBorderStyle",
         {{"afbNone", 0}, {"afbSingle", 1}, {"afbSunken", 2}, {"afbRaised", 3}}},
        {&GUID_TxPrintScale, "TxPrintScale", {{"poNone", 0}, {"poProportional", 1}, {"poPrintToFit", 2}}},
        {&GUID_TxMouseButton, "TxMouseButton", {{"mbLeft", 0}, {"mbRight", 1}, {"mbMiddle", 2}}},
        {&GUID_TxPopupMode, "TxPopupMode", {{"pmNone", 0}, {"pmAuto", 1}, {"pmExplicit", 2}}},
    };
    for (const Enumeration& enumeration : enumerations) {
        SCOPED_TRACE(enumeration.name);
        auto info = TypeOf(*enumeration.guid);
        ASSERT_TRUE(info);
        const TypeAttributes attr(*info.get());
        EXPECT_EQ(attr->typekind, TKIND_ENUM);
        EXPECT_EQ(Document(*info.get(), -1).name, enumeration.name);
        ASSERT_EQ(attr->cVars, enumeration.members.size());
        for (UINT i = 0; i < attr->cVars; ++i) {
            VARDESC* var = nullptr;
            ASSERT_EQ(info->GetVarDesc(i, &var), S_OK);
            EXPECT_EQ(Document(*info.get(), var->memid).name, enumeration.members[i].name);
            // The constant is read as a 32-bit integer from its VARIANT; the VARIANT's type tag is
            // not checked.
            EXPECT_EQ(V_I4(var->lpvarValue), enumeration.members[i].value);
            info->ReleaseVarDesc(var);
        }
    }
}

// No library is loaded here. The header's slot count must be the seven inherited methods plus the
// same list the vtable test walks.
TEST(GeneratedHeader, DeclaresTheSameIdentitiesAndLayout) {
    EXPECT_TRUE(*GeneratedLibraryId() == LIBID_Plovana_v2);
    EXPECT_TRUE(*GeneratedInterfaceId() == IID_IQuirlet_V2);
    EXPECT_TRUE(*GeneratedEventsId() == DIID_IQuirlet_V2Events);
    EXPECT_TRUE(*GeneratedClassId() == CLSID_Quirlet_V2);
    EXPECT_EQ(GeneratedVtableSlots(), 7 + QuirletVtableMethods().size());
}

}  // namespace
}  // namespace tamsel::control
