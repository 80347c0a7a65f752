/*
 * Drives one loaded add-in as the host would. The constructor loads Tamsel.ocx from the program
 * folder, creates the control, queries its form-add-in and add-in interfaces, attaches it to form_
 * and finds its window. Each step then calls through those interfaces or that window and echoes a
 * line to out_. Members are destroyed in reverse declaration order, so the COM pointers are
 * released before module_ is destroyed.
 */
#include "host/session.h"

#include "control/plovana_v2_ids.h"
#include "host/host_objects.h"
#include "platform/com/com_error.h"
#include "platform/posix/system.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace tamsel::host {
namespace fs = std::filesystem;

fs::path DefaultHome(const fs::path& programFolder) { return programFolder / "tamsel-home"; }

// Members are initialized in declaration order, so dialogs_, host_ and module_ exist before the
// control is created. Any failed query throws, and the members built so far are destroyed.
HostSession::HostSession(const HostOptions& options, std::ostream& out)
    : out_(out),
      dialogs_(out, options.answers),
      host_(std::make_unique<HostObjects>(options, out)),
      module_((options.programFolder / "Tamsel.ocx").string()) {
    control_ = module_.CreateObject(CLSID_Quirlet_V2);
    com::ThrowIfFailed(control_.As(IID_IHostFormAddin, formAddin_), "The control is no form add-in");
    com::ThrowIfFailed(control_.As(IID_IHostAddin, addin_), "The control is no add-in");
    com::ThrowIfFailed(formAddin_->AttachToForm(&form_), formAddin_.get(), IID_IHostFormAddin, "AttachToForm failed");
    // The window of the control the host holds, found by the control's identity.
    window_ = posix::FindControlWindow(control_.get());
    if (window_ == nullptr)
        throw std::runtime_error("The control has no window");
}

// Defined here because HostObjects is incomplete in the header, and unique_ptr's deleter needs the
// complete type.
HostSession::~HostSession() = default;

std::string HostSession::LastOpened() const { return host_->LastOpened(); }

void HostSession::Select(const std::string& table, const std::string& key) {
    const auto t = com::UniqueBstr::FromUtf8(table);
    const auto k = com::UniqueBstr::FromUtf8(key);
    // The selection is echoed only after the add-in has accepted it.
    com::ThrowIfFailed(formAddin_->SelectionChanged(t.get(), k.get()), formAddin_.get(), IID_IHostFormAddin,
                       "SelectionChanged failed");
    out_ << "selected " << table << " " << key << '\n';
}

void HostSession::Click(const std::string& name) {
    // Echoed before clicking, so anything the click prints appears after this line.
    out_ << "click " << name << '\n';
    window_->Click(name);
}

void HostSession::State() {
    out_ << window_->DescribeState();
}

void HostSession::Describe() {
    com::UniqueBstr text;
    com::ThrowIfFailed(addin_->GetAddinName(text.put()), addin_.get(), IID_IHostAddin, "GetAddinName failed");
    out_ << "name: " << text.Utf8() << '\n';
    com::ThrowIfFailed(addin_->GetAddinDescription(text.put()), addin_.get(), IID_IHostAddin, "GetAddinDescription failed");
    std::string description = text.Utf8();
    // Each CRLF becomes the literal text \r\n, keeping the description on one output line. The
    // search resumes at the replacement, which holds no CRLF.
    for (std::size_t at = 0; (at = description.find("\r\n", at)) != std::string::npos;)
        description.replace(at, 2, "\\r\\n");
    out_ << "description: " << description << '\n';
    com::ThrowIfFailed(addin_->GetAddinImageFileName(text.put()), addin_.get(), IID_IHostAddin, "GetAddinImageFileName failed");
    out_ << "image: " << text.Utf8() << '\n';
    com::ThrowIfFailed(formAddin_->GetFormName(text.put()), formAddin_.get(), IID_IHostFormAddin, "GetFormName failed");
    out_ << "form: " << text.Utf8() << '\n';
    out_ << form_.Placement() << '\n';
}

namespace {

// The sole owner of a FILE* and a libpng write structure.
struct PngWriter {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on every exit from WritePng, including throws: it frees the write struct (and info, if
    // created) and then closes the file.
    ~PngWriter() {
        if (png != nullptr)
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (file != nullptr)
            std::fclose(file);
    }
};

// Expects argb to hold width × height pixels packed as 0xAARRGGBB, row by row.
void WritePng(const fs::path& path, const std::vector<std::uint32_t>& argb, int width, int height) {
    PngWriter writer;
    writer.file = std::fopen(path.c_str(), "wb");
    if (writer.file == nullptr)
        throw std::runtime_error("Cannot write " + path.string());
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is created only when the write struct exists, so this single check covers
    // both.
    writer.info = writer.png != nullptr ? png_create_info_struct(writer.png) : nullptr;
    if (writer.info == nullptr)
        throw std::runtime_error("libpng cannot start");
    std::vector<png_byte> rows(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // Reorders each pixel into RGBA bytes: 0xFF336699 gives 33, 66, 99, FF.
        rows[i * 4 + 0] = static_cast<png_byte>(argb[i] >> 16);
        rows[i * 4 + 1] = static_cast<png_byte>(argb[i] >> 8);
        rows[i * 4 + 2] = static_cast<png_byte>(argb[i]);
        rows[i * 4 + 3] = static_cast<png_byte>(argb[i] >> 24);
    }
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < height; ++y)
        rowPointers.push_back(rows.data() + static_cast<std::size_t>(y * width * 4));
    // libpng reports errors by longjmp; set it up last, with nothing left to unwind.
    if (setjmp(png_jmpbuf(writer.png)))
        throw std::runtime_error("libpng failed to write " + path.string());
    png_init_io(writer.png, writer.file);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(writer.png, writer.info, rowPointers.data());
    // IDENTITY writes the rows exactly as laid out above.
    png_write_png(writer.png, writer.info, PNG_TRANSFORM_IDENTITY, nullptr);
}

}  // namespace

void HostSession::Snapshot(const fs::path& png, int scale) {
    // The toolbar's fixed size. Pixels the window leaves unpainted stay opaque white.
    constexpr int kWidth = 202, kHeight = 81;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight), 0xFFFFFFFF);
    window_->Paint(pixels.data(), kWidth, kHeight);
    // Nearest-neighbour scaling turns each source pixel into a scale × scale block. With scale 3
    // the image is 606 × 243, and output (5, 7) takes source (1, 2).
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(kWidth * kHeight * scale * scale));
    for (int y = 0; y < kHeight * scale; ++y)
        for (int x = 0; x < kWidth * scale; ++x)
            scaled[static_cast<std::size_t>(y * kWidth * scale + x)] =
                pixels[static_cast<std::size_t>((y / scale) * kWidth + x / scale)];
    WritePng(png, scaled, kWidth * scale, kHeight * scale);
    out_ << "snapshot " << png.string() << '\n';
}

}  // namespace tamsel::host
