// The text of a console tool's output on POSIX. The console's encoding here is UTF-8; a byte
// that starts no valid UTF-8 sequence is read as Windows-1252, the ANSI code page a tool
// writing 8-bit text would mean. Output arrives in chunks, and a chunk may end inside a
// sequence: its start waits for the next chunk.
#pragma once

#include <string>
#include <string_view>

namespace tamsel::posix {

class ConsoleDecoder {
public:
    // The UTF-8 text of the next bytes of output.
    std::string Decode(std::string_view bytes);
    // The rest at the end of the output: a sequence the output cut off, read as Windows-1252.
    std::string Finish();

private:
    std::string pending_;
};

}  // namespace tamsel::posix
