// The registry file: a key, a value name and string data to write, then the file's bytes.
#include "fuzz/fuzz_support.h"
#include "platform/posix/registry_file.h"
#include "platform/posix/registry_lines.h"

#include <optional>
#include <stdexcept>
#include <vector>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::port::RegistryType;
using tamsel::port::RegistryValue;
using tamsel::posix::Fold;
using tamsel::posix::RegistryFile;

namespace {

constexpr std::size_t kMaxCandidates = 8;

bool Same(const std::optional<RegistryValue>& a, const std::optional<RegistryValue>& b) {
    if (!a || !b)
        return !a && !b;
    return a->type == b->type && a->text == b->text;
}

std::string ShownValue(const std::optional<RegistryValue>& value) {
    if (!value)
        return "(none)";
    return "type " + std::to_string(static_cast<int>(value->type)) + " " + Shown(value->text);
}

// Key paths and value names the file might hold, found roughly: whatever stands between "["
// and the last "]" of a line, and between the first two double quotes.
void Candidates(std::string_view text, std::vector<std::string>& keys, std::vector<std::string>& names) {
    std::size_t start = 0;
    while (start < text.size() && keys.size() < kMaxCandidates) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            keys.emplace_back(line.substr(open + 1, close - open - 1));
        const std::size_t quote = line.find('"');
        const std::size_t next = quote == std::string_view::npos ? quote : line.find('"', quote + 1);
        if (next != std::string_view::npos && names.size() < kMaxCandidates)
            names.emplace_back(line.substr(quote + 1, next - quote - 1));
    }
}

// Whether key is the key written to, or one of its parents, which exist once it is written.
bool IsSameOrParent(const std::string& key, const std::string& written) {
    const std::u16string a = Fold(key);
    const std::u16string b = Fold(written);
    return a == b || (b.size() > a.size() && b.starts_with(a) && b[a.size()] == u'\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string key = input.Field();
    const std::string name = input.Field();
    const std::string text = input.Field();
    const std::string file = input.Rest();
    const std::string context = "file " + Shown(file);

    const RegistryFile parsed = RegistryFile::Parse(file);
    const std::string rendered = parsed.Render();
    // Reading a file and writing it again changes nothing; a UTF-16 file becomes UTF-8 once.
    if (!file.starts_with("\xFF\xFE"))
        FUZZ_CHECK(rendered == file, context + " rendered as " + Shown(rendered));
    else
        FUZZ_CHECK(RegistryFile::Parse(rendered).Render() == rendered, context + " rendered as " + Shown(rendered));

    // The file's text, whichever encoding it is written in.
    const std::string renderedText =
        rendered.starts_with("\xFF\xFE") ? tamsel::posix::FromUtf16Bytes(rendered.substr(2)) : rendered;
    std::vector<std::string> keys{key};
    std::vector<std::string> names{name, ""};
    Candidates(renderedText, keys, names);

    // Writing a string: the file read back holds it, and everything else as it was.
    RegistryFile written = parsed;
    bool wrote = false;
    try {
        written.SetString(key, name, text);
        wrote = true;
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(written.Render() == rendered, context + ": a refused write changed the file");
    }
    if (wrote) {
        const std::string bytes = written.Render();
        const RegistryFile reread = RegistryFile::Parse(bytes);
        const std::string change = context + ", wrote " + Shown(key) + " " + Shown(name) + " = " + Shown(text) +
                                   ", giving " + Shown(bytes);
        const auto value = reread.Value(key, name);
        FUZZ_CHECK(reread.KeyExists(key), change);
        // Bytes that are not UTF-8 are written as the replacement character.
        if (tamsel::fuzz::IsValidUtf8(text)) {
            FUZZ_CHECK(Same(value, RegistryValue{RegistryType::String, tamsel::posix::UpToZero(text)}),
                       change + ": read back " + ShownValue(value));
            FUZZ_CHECK(Same(value, written.Value(key, name)), change + ": read back " + ShownValue(value));
        } else {
            FUZZ_CHECK(value && value->type == RegistryType::String, change + ": read back " + ShownValue(value));
        }
        for (const std::string& otherKey : keys) {
            if (!IsSameOrParent(otherKey, key))
                FUZZ_CHECK(reread.KeyExists(otherKey) == parsed.KeyExists(otherKey), change + ": key " + Shown(otherKey));
            for (const std::string& otherName : names) {
                if (Fold(otherKey) == Fold(key) && Fold(otherName) == Fold(name))
                    continue;
                const auto before = parsed.Value(otherKey, otherName);
                const auto after = reread.Value(otherKey, otherName);
                FUZZ_CHECK(Same(before, after), change + ": " + Shown(otherKey) + " " + Shown(otherName) + " was " +
                                                    ShownValue(before) + ", is " + ShownValue(after));
            }
        }
    }

    // A key created and deleted again leaves the file as it was; unless the file ends inside
    // hexadecimal data, whose continuation mark "\" has to go so that the key is not read as
    // more of the data.
    const bool endsLine = !renderedText.empty() && (renderedText.back() == '\n' || renderedText.back() == '\r');
    const std::size_t lastMark = renderedText.find_last_not_of(" \t\r\n");
    const bool endsInMark = lastMark != std::string::npos && renderedText[lastMark] == '\\';
    if (endsLine && !endsInMark && RegistryFile::IsValidKey(key) && key.find('\\') != std::string::npos && !parsed.KeyExists(key)) {
        RegistryFile changed = parsed;
        changed.CreateKey(key);
        FUZZ_CHECK(changed.KeyExists(key), context + ": created " + Shown(key));
        changed.DeleteKey(key);
        FUZZ_CHECK(changed.Render() == rendered, context + ": created and deleted " + Shown(key) + ", giving " +
                                                     Shown(changed.Render()));
    }
    return 0;
}
