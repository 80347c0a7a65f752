// Error information of a failing call is the message only where the failing object vouches
// for it: its ISupportErrorInfo answers S_OK for the interface called. A description an earlier
// call left behind must not become the message of a later failure that set none. Built for
// Linux (our own COM runtime) and for Windows, where it runs under Wine's ole32 and oleaut32.
#include "platform/com/com_error.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsel::test {
namespace {

// {5E0B2C71-4A9D-4C1F-9B7E-2D8A61F03C44}: an interface of the test's own with a call that fails.
constexpr IID kProbeInterface = {0x5E0B2C71, 0x4A9D, 0x4C1F, {0x9B, 0x7E, 0x2D, 0x8A, 0x61, 0xF0, 0x3C, 0x44}};
struct IProbe : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Fail() = 0;

protected:
    ~IProbe() = default;
};

// How the probe answers ISupportErrorInfo.
enum class Vouches { NoInterface, ForTheProbe, ForAnotherInterface };

// An object whose call fails with status, leaving description as error information ("" for
// none), and vouching as told.
class Probe final : public IProbe, public ISupportErrorInfo {
public:
    Probe(Vouches vouches, HRESULT status, std::string description)
        : vouches_(vouches), status_(status), description_(std::move(description)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        IProbe* self = this;
        if (vouches_ == Vouches::NoInterface)
            return com::AnswerQueryInterface(riid, object, {{IID_IUnknown, self}, {kProbeInterface, self}});
        return com::AnswerQueryInterface(riid, object,
                                         {{IID_IUnknown, self},
                                          {kProbeInterface, self},
                                          {IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this)}});
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        const IID& vouched = vouches_ == Vouches::ForTheProbe ? kProbeInterface : IID_IDispatch;
        return IsEqualIID(riid, vouched) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Fail() override {
        if (!description_.empty())
            com::PostErrorInfo(description_, "Probe");
        return status_;
    }

private:
    Vouches vouches_;
    HRESULT status_;
    std::string description_;
};

class ErrorInformation : public ::testing::Test {
protected:
#ifdef _WIN32
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
#endif

    // The message and status of the ComError the failing call becomes.
    static std::pair<std::string, HRESULT> Failure(Probe& probe) {
        try {
            com::ThrowIfFailed(probe.Fail(), static_cast<IProbe*>(&probe), kProbeInterface, "The probe failed");
        } catch (const com::ComError& e) {
            return {e.what(), e.Status()};
        }
        ADD_FAILURE() << "no error";
        return {};
    }
    // Whether the thread still holds error information.
    static bool ThreadHoldsErrorInfo() {
        com::ComPtr<IErrorInfo> info;
        return GetErrorInfo(0, info.put()) == S_OK && info;
    }
};

TEST_F(ErrorInformation, TheMessageIsTheDescriptionOnlyWhereTheObjectVouchesForIt) {
    struct Case {
        const char* what;
        Vouches vouches;
        HRESULT status;
        const char* description;  // what the failing call leaves
        std::string message;
    };
    // The system's own words for a status (Wine words them otherwise than Windows).
    const std::string failed = "The probe failed: " + com::StatusText(E_FAIL);
    const Case cases[] = {
        {"vouched: its description", Vouches::ForTheProbe, E_FAIL, "Keine Datenbank ausgewählt",
         "Keine Datenbank ausgewählt"},
        {"vouched, but it left none: the status's text", Vouches::ForTheProbe, E_NOTIMPL, "",
         "The probe failed: " + com::StatusText(E_NOTIMPL)},
        {"no ISupportErrorInfo: the status's text", Vouches::NoInterface, E_FAIL, "Beschreibung ohne Gewähr", failed},
        {"ISupportErrorInfo, but S_FALSE for the interface called", Vouches::ForAnotherInterface, E_FAIL,
         "Beschreibung ohne Gewähr", failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe probe(c.vouches, c.status, c.description);
        const auto [message, status] = Failure(probe);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(ThreadHoldsErrorInfo()) << "what was not used is cleared";
    }
}

// An earlier call left a description; the failing object sets none.
TEST_F(ErrorInformation, ADescriptionLeftByAnEarlierCallIsNotTheMessage) {
    for (const Vouches vouches : {Vouches::NoInterface, Vouches::ForAnotherInterface}) {
        com::PostErrorInfo("Item cannot be found in the collection", "ADODB.Properties");
        Probe probe(vouches, E_FAIL, "");
        EXPECT_EQ(Failure(probe).first, "The probe failed: " + com::StatusText(E_FAIL));
        EXPECT_FALSE(ThreadHoldsErrorInfo());
    }
    // A system call: no object answers for the thread's error information.
    com::PostErrorInfo("Item cannot be found in the collection", "ADODB.Properties");
    try {
        com::ThrowIfFailed(E_INVALIDARG, "The call failed");
        ADD_FAILURE() << "no error";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.what(), "The call failed: " + com::StatusText(E_INVALIDARG));
        EXPECT_EQ(e.Status(), E_INVALIDARG);
    }
    EXPECT_FALSE(ThreadHoldsErrorInfo());
}

// A status's text is the system's words, never empty and never a stale description.
TEST_F(ErrorInformation, AStatusHasTheSystemsWords) {
    for (const HRESULT status : {E_FAIL, E_NOTIMPL, E_INVALIDARG}) {
        const std::string text = com::StatusText(status);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text.rfind("Error 0x", 0), 0u) << text;
        EXPECT_NE(text.back(), '.') << "a message goes on after it";
    }
#ifndef _WIN32
    EXPECT_EQ(com::StatusText(E_FAIL), "Unspecified error");
#endif
    EXPECT_EQ(com::StatusText(static_cast<HRESULT>(0x800A0E7Du)), "Error 0x800A0E7D") << "ADO's own status";
}

TEST_F(ErrorInformation, SuccessLeavesTheThreadsErrorInformationAlone) {
    com::PostErrorInfo("still there", "Probe");
    Probe probe(Vouches::ForTheProbe, S_FALSE, "");
    EXPECT_NO_THROW(com::ThrowIfFailed(probe.Fail(), static_cast<IProbe*>(&probe), kProbeInterface, "The probe failed"));
    EXPECT_TRUE(ThreadHoldsErrorInfo());
}

}  // namespace
}  // namespace tamsel::test
