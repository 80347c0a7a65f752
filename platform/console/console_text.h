// The text of a console tool's output, on both platforms. The GDAL tools print their texts
// (file names, attribute values) in UTF-8 on Windows as on POSIX, so UTF-8 is taken where the
// bytes are valid UTF-8; a byte that starts no valid sequence is read in the ANSI code page,
// which a tool writing 8-bit text (the command interpreter, say) means. Output arrives in
// chunks, and a chunk may end inside a sequence: its start waits for the next chunk.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::console {

class ConsoleDecoder {
public:
    // The UTF-8 text of the next bytes of output.
    std::string Decode(std::string_view bytes);
    // The rest at the end of the output: a sequence the output cut off, read in the ANSI code page.
    std::string Finish();

private:
    std::string pending_;
};

}  // namespace tamsel::console
