/*
 * Provides the fixed stylesheet text of the recording sheets and writes it once into a report
 * folder. ReportStylesheetLines keeps the lines in one static array. WriteReportStylesheet joins
 * them with CR LF, converts the whole text to the ANSI code page and replaces the target file, but
 * only when no file of that name exists yet. Any std::exception raised while building or writing
 * ends in a message box instead of reaching the caller.
 */
#include "report/report_stylesheet.h"

#include "platform/ports/dialogs.h"
#include "platform/ports/files.h"
#include "platform/ports/text.h"

#include <exception>

namespace tamsel::report {

// The array is a function-local static constexpr, so every call returns the same storage and
// nothing is built at run time. An initializer with more lines than kStylesheetLineCount does not
// compile. One with fewer leaves trailing empty views, which the writer turns into extra blank
// lines.
const std::array<std::string_view, kStylesheetLineCount>& ReportStylesheetLines() {
    static constexpr std::array<std::string_view, kStylesheetLineCount> kLines = {
        "/* CSS Document */",
        "",
        "  body {",
        "    color: black; background-color: white;",
        "    font-size: 100.01%;",
        "    font-family: Helvetica,Arial,sans-serif;",
        "    margin: 0; padding: 1em 0;",
        "    /* zentriert div#Seite im Internet Explorer 5 und 6 */",
        "    text-align: center;",
        "  }",
        "",
        "  div#Seite {",
        "    /* body zentriert den Text, daher hier wieder links ausrichten */",
        "    text-align: left;",
        "    /* die automatischen Ränder links und rechts zentrieren die Seite */",
        "    margin: 0 auto;",
        "    width: 760px;",
        "    padding: 0.5em;",
        "    /* background-color: #f4f4f4; */",
        "    border: 0px ridge silver;",
        "  }",
        "  div#Seite h1 {",
        "    font-size: 1em;",
        "    margin: 0.2em 0;",
        "  }",
        "  div#Seite p {",
        "    font-size: 0.9em;",
        "    margin: 0.2em 0;",
        "  }",
        "",
        "  div#Header {",
        "    clear: both;",
        "    text-align: left;",
        "    margin: 0 auto;",
        "    width: 760px;",
        "    padding: 0.1em;",
        "    padding-bottom: 1em;",
        "    border: 0px ridge silver;",
        "  }",
        "",
        "",
        "p.bsr {",
        "  padding-top: 0.8em;",
        "}",
        "",
        "",
        "  div#Samples1 {",
        "    text-align: left;",
        "    margin: 0em auto;",
        "    width: 760px;",
        "    padding: 0.1em;",
        "    border: 0px ridge silver;",
        "  }",
        "",
        "  div#ColumnLeft {",
        "    float: left; width: 22em;",
        "    margin-left: 0.2em;",
        "    padding: 0;",
        "    /* background-color: #eeeeee; */",
        "    border: 0px dashed silver;",
        "  }",
        "  div#ColumnLeft h1 {",
        "    font-size: 1.5em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#ColumnLeft h2 {",
        "    font-size: 1.2em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#ColumnLeft p {",
        "    font-size: 0.8em;",
        "    margin: 0em 0;",
        "  }",
        "",
        "  div#ColumnRight {",
        "    margin-left: 23em;",
        "    padding: 0 1em;",
        "    /* background-color: #dddddd; */",
        "    border: 0px dashed silver;",
        "  }",
        "  div#ColumnRight h1 {",
        "    font-size: 1.5em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#ColumnRight h2 {",
        "    font-size: 1.2em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#ColumnRight p {",
        "    font-size: 0.8em;",
        "    margin: 0em 0;",
        "  }",
        "",
        "",
        "  div#Inhalt {",
        "    margin-left: 22em;",
        "    padding: 0 1em;",
        "    border: 1px dashed silver;",
        "  }",
        "  div#Inhalt h1 {",
        "    font-size: 1.5em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#Inhalt h2 {",
        "    font-size: 1.2em;",
        "    margin: 0 0 1em;",
        "  }",
        "  div#Inhalt p {",
        "    font-size: 0.8em;",
        "    margin: 1em 0;",
        "  }",
        "  ",
        "  ",
    };
    // The static lives for the whole program, so the returned reference never dangles.
    return kLines;
}

void WriteReportStylesheet(const std::string& folderPath) {
    const std::string path = folderPath + "protokol.css";
    // The name alone decides: a file of any content, even an empty one, is kept. A changed line
    // list therefore reaches only folders that have no stylesheet yet.
    if (port::FileExists(path))
        return;
    try {
        // Every line, the last one included, is followed by CR LF, so the 113 lines yield 113 line
        // ends and the file ends with a line break.
        std::string text;
        for (const std::string_view line : ReportStylesheetLines()) {
            text += line;
            text += "\r\n";
        }
        // The CSS comments hold non-ASCII letters, so the joined text goes through the ANSI
        // conversion as one string before it is written.
        port::ReplaceFileContents(path, port::Utf8ToAnsi(text));
    } catch (const std::exception&) {
        // The exception's own text is discarded, and the user sees only this fixed message.
        port::ShowMessage("Konnte CCS nicht speichern");
    }
}

}  // namespace tamsel::report
