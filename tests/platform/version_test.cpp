// The file version reader against PE images built here (by hand and by the MinGW tools) and
// against an ELF module that links the module version object.
#include "platform/ports/version.h"
#include "tests/platform/pe_image_builder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using Version = std::array<std::uint16_t, 4>;

// Every call writes to the same path, image.dll in the given directory, so the truncation test
// below can find the file again by that name and shrink it in place.
std::optional<Version> VersionOfBytes(const TempDir& dir, const std::string& bytes) {
    const fs::path path = dir.path() / "image.dll";
    WriteFile(path, bytes);
    return port::ReadFileVersion(path.string());
}

// Asks the shell through `command -v` whether the tool can be found, with all output discarded.
// Any nonzero status from std::system counts as missing, including having no shell at all.
bool ToolExists(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the command through the shell with both output streams discarded. It is true only for exit
// status zero.
bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(PeVersion, ReadsTheFileVersionOfThirtyTwoAndSixtyFourBitImages) {
    TempDir dir;
    // Both image formats are built from the same options and differ only in pe32Plus. The failure
    // message names the format that failed.
    for (const bool pe32Plus : {false, true}) {
        PeImageOptions options;
        options.pe32Plus = pe32Plus;
        // 40000 lies above the signed 16-bit maximum and 65535 is the unsigned maximum, so a
        // reader that sign-extends the parts would fail. The product version differs from the file
        // version, so the result also shows which of the two fields is returned.
        options.fileVersion = {2, 0, 65535, 40000};
        options.productVersion = {7, 7, 7, 7};  // never reported
        EXPECT_EQ(VersionOfBytes(dir, PeImageBuilder::Build(options)), (Version{2, 0, 65535, 40000}))
            << (pe32Plus ? "PE32+" : "PE32");
    }
}

TEST(PeVersion, AnImageWithoutAVersionResourceHasNone) {
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer, which lets the case
        // table be a const array.
        void (*change)(PeImageOptions&);
    };
    const Case cases[] = {
        {"no resource directory", [](PeImageOptions& o) { o.withResources = false; }},
        {"only an icon resource", [](PeImageOptions& o) { o.resourceType = 3; }},
        {"version resource of another number", [](PeImageOptions& o) { o.resourceName = 2; }},
        {"a block that is not VS_VERSION_INFO", [](PeImageOptions& o) { o.rootKey = u"VS_VERSION_INFX"; }},
        {"fixed information shorter than 52 bytes", [](PeImageOptions& o) { o.fixedInfoLength = 48; }},
        {"a wrong signature", [](PeImageOptions& o) { o.signature = 0xFEEF04BC; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        PeImageOptions options;
        c.change(options);
        EXPECT_EQ(VersionOfBytes(dir, PeImageBuilder::Build(options)), std::nullopt) << c.what;
    }
}

TEST(PeVersion, ATruncatedImageHasNoVersion) {
    TempDir dir;
    const std::string image = PeImageBuilder::Build();
    // The image cut exactly at the end of the version block must still read. That shows the reader
    // needs nothing after it.
    const std::size_t needed = PeImageBuilder::VersionBlockEnd();
    ASSERT_EQ(VersionOfBytes(dir, image.substr(0, needed)), (Version{1, 2, 3, 4}));
    const fs::path path = dir.path() / "image.dll";
    // `size-- > 0` tests the value before decrementing it. The first size is therefore needed - 1
    // and the last is 0, and the unsigned counter never wraps.
    for (std::size_t size = needed; size-- > 0;) {
        // Sizes only fall, so each step shortens the same file that VersionOfBytes wrote above by
        // one more byte.
        fs::resize_file(path, size);
        ASSERT_EQ(port::ReadFileVersion(path.string()), std::nullopt) << "cut at " << size;
    }
}

// Every byte up to the end of the version block is set once to 0xFF and once to 0, skipping a
// value the byte already has. The reader must return either way, and any result is accepted.
TEST(PeVersion, ACorruptByteAnywhereNeverBreaksTheReader) {
    TempDir dir;
    const std::string image = PeImageBuilder::Build();
    for (std::size_t at = 0; at < PeImageBuilder::VersionBlockEnd(); ++at) {
        for (const char bad : {'\xFF', '\0'}) {
            if (image[at] == bad)
                continue;
            std::string corrupt = image;
            corrupt[at] = bad;
            const auto version = VersionOfBytes(dir, corrupt);  // any answer, but an answer
            if (version) {
                // Version is a std::array of four, so this holds whenever a value is returned at
                // all.
                EXPECT_EQ(version->size(), 4u);
            }
        }
    }
}

// The cases are a missing path, a directory, an empty file, a bare "MZ", plain text, and an ELF
// magic with nothing after it.
TEST(FileVersion, NothingToReadGivesNoVersion) {
    TempDir dir;
    fs::create_directories(dir.path() / "folder.dll");
    EXPECT_EQ(port::ReadFileVersion((dir.path() / "missing.dll").string()), std::nullopt);
    EXPECT_EQ(port::ReadFileVersion((dir.path() / "folder.dll").string()), std::nullopt);
    EXPECT_EQ(VersionOfBytes(dir, ""), std::nullopt);
    EXPECT_EQ(VersionOfBytes(dir, "MZ"), std::nullopt);
    EXPECT_EQ(VersionOfBytes(dir, "just some text, not an executable"), std::nullopt);
    // The literal is split because "\x7FELF" would read E and F as further hex digits of the
    // escape.
    EXPECT_EQ(VersionOfBytes(dir, "\x7F" "ELF"), std::nullopt);
}

// The upper-case drive letter C in a Windows path must reach the folder that ScopedHome made for
// 'c', and the backslashes must act as separators.
TEST(FileVersion, HostPathsAreMappedToTheirDrive) {
    ScopedHome home;
    WriteFile(home.Drive('c') / "Programme" / "Addins" / "Tamsel.ocx", PeImageBuilder::Build());
    EXPECT_EQ(port::ReadFileVersion("C:\\Programme\\Addins\\Tamsel.ocx"), (Version{1, 2, 3, 4}));
}

// A real DLL from the MinGW tool chain, with its version resource compiled by windres.
class MingwDll : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running when either cross tool is missing. The
    // one C source written here is linked into every DLL the fixture builds.
    void SetUp() override {
        if (!ToolExists("i686-w64-mingw32-gcc") || !ToolExists("i686-w64-mingw32-windres"))
            GTEST_SKIP() << "the i686 MinGW tools are not installed";
        WriteFile(dir_.path() / "module.c", "__declspec(dllexport) int Answer(void) { return 42; }\n");
    }

    // With a non-empty script, the script is first compiled by windres to a COFF object, which is
    // then linked in. An empty script gives a DLL with no resources. Failures are EXPECT, not
    // ASSERT, so the test goes on to read whatever file exists.
    fs::path BuildDll(const std::string& name, const std::string& resourceScript) {
        const fs::path dll = dir_.path() / (name + ".dll");
        std::string objects;
        if (!resourceScript.empty()) {
            WriteFile(dir_.path() / (name + ".rc"), resourceScript);
            const fs::path object = dir_.path() / (name + "_rc.o");
            EXPECT_TRUE(RunQuietly("i686-w64-mingw32-windres -O coff -i '" + (dir_.path() / (name + ".rc")).string() +
                            "' -o '" + object.string() + "'"));
            objects = " '" + object.string() + "'";
        }
        EXPECT_TRUE(RunQuietly("i686-w64-mingw32-gcc -shared -o '" + dll.string() + "' '" +
                        (dir_.path() / "module.c").string() + "'" + objects));
        return dll;
    }

    TempDir dir_;
};

TEST_F(MingwDll, ReadsTheVersionThatWindresCompiled) {
    // The reader must take the numbers from the fixed FILEVERSION statement. Each part, 9265
    // included, fits in 16 bits.
    const fs::path dll = BuildDll("versioned", R"(1 VERSIONINFO
FILEVERSION 3,14,15,9265
PRODUCTVERSION 1,0,0,0
FILEOS 0x40004
FILETYPE 2
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040704E4"
    BEGIN
      VALUE "FileVersion", "3.14.15.9265"
      VALUE "OleSelfRegister", ""
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0407, 1252
  END
END
)");
    EXPECT_EQ(port::ReadFileVersion(dll.string()), (Version{3, 14, 15, 9265}));
}

TEST_F(MingwDll, ADllWithoutVersionResourceHasNone) {
    const fs::path plain = BuildDll("plain", "");
    // The existence check keeps a failed link from passing as "no version".
    ASSERT_TRUE(fs::exists(plain));
    EXPECT_EQ(port::ReadFileVersion(plain.string()), std::nullopt);

    // This DLL has a resource section, but it holds only a string table and no version resource.
    const fs::path other = BuildDll("string_table", "STRINGTABLE\nBEGIN\n  1 \"nothing but text\"\nEND\n");
    EXPECT_EQ(port::ReadFileVersion(other.string()), std::nullopt);
}

// Our own Linux module carries the project version in its section ".rsrc_version".
TEST(ElfVersion, AModuleWithTheVersionObjectCarriesTheProjectVersion) {
    const fs::path module = TAMSEL_VERSIONED_MODULE;
    const Version expected{TAMSEL_PROJECT_VERSION_MAJOR, TAMSEL_PROJECT_VERSION_MINOR,
                           TAMSEL_PROJECT_VERSION_PATCH, TAMSEL_PROJECT_VERSION_TWEAK};
    // The module path and the four version parts are macros defined by the build.
    EXPECT_EQ(port::ReadFileVersion(module.string()), expected);

    // The block also marks the module as self-registering.
    const std::string bytes = ReadFile(module);
    // The key is searched for as UTF-16 code units in memory byte order, two bytes each, which is
    // the form the version block stores its keys in.
    const std::u16string mark = u"OleSelfRegister";
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(mark.data()), mark.size() * 2)),
              std::string::npos);
}

// After --strip-all removes the symbols, the version must still be found. Only its presence is
// checked here, not its value.
TEST(ElfVersion, TheVersionSurvivesStripping) {
    if (!ToolExists("strip"))
        GTEST_SKIP() << "strip is not installed";
    TempDir dir;
    const fs::path stripped = dir.path() / "Tamsel.ocx";
    ASSERT_TRUE(RunQuietly(std::string("strip --strip-all -o '") + stripped.string() + "' '" + TAMSEL_VERSIONED_MODULE + "'"));
    EXPECT_NE(port::ReadFileVersion(stripped.string()), std::nullopt);
}

TEST(ElfVersion, AnElfFileWithoutTheSectionHasNoVersion) {
    // The running test binary is itself an ELF file that lacks the section.
    EXPECT_EQ(port::ReadFileVersion(fs::read_symlink("/proc/self/exe").string()), std::nullopt);

    TempDir dir;
    std::string module = ReadFile(TAMSEL_VERSIONED_MODULE);
    // the section headers sit at the end of the file
    for (const std::size_t size : {std::size_t{16}, std::size_t{64}, module.size() / 2})
        EXPECT_EQ(VersionOfBytes(dir, module.substr(0, size)), std::nullopt) << "cut at " << size;
    // A big-endian object is not one of ours.
    module[5] = 2;
    EXPECT_EQ(VersionOfBytes(dir, module), std::nullopt);
}

}  // namespace
}  // namespace tamsel::test
