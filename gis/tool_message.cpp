/*
 * Builds the German message shown for a failed GDAL/OGR query, cutting the tool's output by UTF-8
 * characters.
 */
#include "gis/tool_message.h"

namespace tamsel::gis {
namespace {

// Every byte but a continuation byte (10xxxxxx) starts a character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string ToolErrorMessage(const std::string& command, const std::string& output) {
    std::string shown = output;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (!StartsCharacter(output[i]))
            continue;
        // The 1001st character start cuts the output before it; the starts after it are counted
        // for the note, so 1500 characters give "die ersten 1000 von 1500".
        if (characters++ == kToolOutputShown) {
            std::size_t total = characters;
            for (std::size_t j = i + 1; j < output.size(); ++j)
                total += StartsCharacter(output[j]) ? 1u : 0u;
            shown = output.substr(0, i) + "\r\n[gekürzt: die ersten " + std::to_string(kToolOutputShown) +
                    " von " + std::to_string(total) + " Zeichen]";
            break;
        }
    }
    return "Fehler in der Abfrage: \r\n" + command + "\r\n" + "Die Fehlermeldung der GDAL lautet:" + "\r\n" + shown;
}

}  // namespace tamsel::gis
