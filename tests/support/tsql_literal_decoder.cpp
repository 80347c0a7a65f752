/*
 * Decodes a T-SQL string expression by recursive descent over its UTF-16 form. Expression joins
 * Terms with "+", and Term reads cast, convert, char/nchar or a quoted literal. Each Value records
 * whether it is Unicode and max, so that joins and conversions truncate as the header describes.
 * DecodeTsqlString parses one expression and then calls End, which accepts nothing after it but
 * blanks. All helpers share and advance the single cursor at_.
 */
#include "tests/support/tsql_literal_decoder.h"

#include "platform/ports/text.h"

#include <cctype>

namespace tamsel::test {
namespace {

// text is kept in UTF-16 units; unicode means two bytes per unit (nvarchar), and max exempts the
// value from the 8,000-byte cut.
struct Value {
    std::u16string text;
    bool unicode = false;
    bool max = false;
};

constexpr std::size_t kMaxBytes = 8000;

// A value of a non-Unicode type holds only what the code page has.
void ToCodePage(Value& value) {
    // Only Latin-1 survives: "Ω" (0x3A9) becomes "?", while "ö" (0xF6) stays.
    for (char16_t& c : value.text) {
        if (c > 0xFF)
            c = u'?';
    }
    value.unicode = false;
}

void CutToLimit(Value& value) {
    if (value.max)
        return;
    // The limit is counted in UTF-16 units: 8,000 for varchar and 4,000 for nvarchar. For example,
    // two 5,000-character non-Unicode literals join to 10,000 and are cut to 8,000, unless either
    // side is max.
    const std::size_t limit = value.unicode ? kMaxBytes / 2 : kMaxBytes;
    if (value.text.size() > limit)
        value.text.resize(limit);
}

class Parser {
public:
    explicit Parser(std::u16string_view text) : text_(text) {}

    Value Expression() {
        Value value = Term();
        for (;;) {
            Blanks();
            if (!Take(u"+"))
                return value;
            Value next = Term();
            // The result is Unicode or max if either side is, and the cut runs after every join,
            // so a left-hand result that was already cut stays cut.
            value.unicode = value.unicode || next.unicode;
            value.max = value.max || next.max;
            value.text += next.text;
            CutToLimit(value);
        }
    }

    void End() {
        Blanks();
        if (at_ != text_.size())
            throw TsqlDecodeError("text after the expression at " + std::to_string(at_));
    }

private:
    Value Term() {
        Blanks();
        // The whole inner expression, including any "+", is parsed before "as" and the type,
        // through recursion into Expression.
        if (TakeWord(u"cast")) {
            Expect(u"(");
            Value value = Expression();
            Blanks();
            if (!TakeWord(u"as"))
                throw TsqlDecodeError("cast without as");
            Convert(value, ParseType());
            Expect(u")");
            return value;
        }
        if (TakeWord(u"convert")) {
            Expect(u"(");
            const StringType type = ParseType();
            Expect(u",");
            Value value = Expression();
            Expect(u")");
            Convert(value, type);
            return value;
        }
        if (TakeWord(u"nchar"))
            return Character(true);
        if (TakeWord(u"char"))
            return Character(false);
        if (Take(u"N'") || Take(u"n'"))
            return Literal(true);
        if (Take(u"'"))
            return Literal(false);
        throw TsqlDecodeError("no string at " + std::to_string(at_));
    }

    struct StringType {
        bool unicode;
        bool max;
        std::size_t length;
    };

    StringType ParseType() {
        Blanks();
        StringType type{false, false, 1};
        if (TakeWord(u"nvarchar"))
            type.unicode = true;
        else if (!TakeWord(u"varchar"))
            throw TsqlDecodeError("not a string type");
        Expect(u"(");
        Blanks();
        if (TakeWord(u"max"))
            type.max = true;
        else
            type.length = Number();
        Expect(u")");
        return type;
    }

    static void Convert(Value& value, const StringType& type) {
        if (!type.unicode)
            ToCodePage(value);
        value.unicode = type.unicode;
        value.max = type.max;
        // The declared length is in characters. For example, convert(varchar(3), N'Größe') yields
        // "Grö", since ö and ß are at most 0xFF and stay.
        if (!type.max && value.text.size() > type.length)
            value.text.resize(type.length);
    }

    Value Character(bool unicode) {
        Expect(u"(");
        const std::size_t code = Number();
        Expect(u")");
        // char accepts 0 to 255 and nchar accepts 0 to 65535; Number reads at most nine digits, so
        // code cannot overflow.
        if (code > (unicode ? 0xFFFFu : 0xFFu))
            throw TsqlDecodeError("character code out of range");
        return Value{std::u16string(1, static_cast<char16_t>(code)), unicode, false};
    }

    Value Literal(bool unicode) {
        Value value;
        value.unicode = unicode;
        for (;;) {
            if (at_ >= text_.size())
                throw TsqlDecodeError("literal not closed");
            const char16_t c = text_[at_];
            if (c == u'\'') {
                // A doubled quote adds one quote and the scan continues; a single quote ends the
                // literal.
                if (at_ + 1 < text_.size() && text_[at_ + 1] == u'\'') {
                    value.text.push_back(u'\'');
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            // A backslash followed by LF or by CR LF is dropped together with the break; before CR
            // alone or any other character it stays, so "x\\\ry" keeps all its units.
            if (c == u'\\') {
                const std::u16string_view rest = text_.substr(at_ + 1);
                if (rest.starts_with(u"\n")) {
                    at_ += 2;
                    continue;
                }
                if (rest.starts_with(u"\r\n")) {
                    at_ += 3;
                    continue;
                }
            }
            value.text.push_back(c);
            ++at_;
        }
        if (!unicode)
            ToCodePage(value);
        // A literal longer than 8,000 bytes is max by itself: more than 4,000 units with N, or
        // more than 8,000 units without. 5,000 "Ω" in an N literal is max; without N they become
        // 5,000 "?" and are not max.
        value.max = value.text.size() > (unicode ? kMaxBytes / 2 : kMaxBytes);
        return value;
    }

    std::size_t Number() {
        Blanks();
        std::size_t number = 0;
        const std::size_t start = at_;
        // Reading stops after nine digits, so the number stays below 10^9; a tenth digit is left
        // in place for the next Expect to reject.
        while (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9' && at_ - start < 9)
            number = number * 10 + static_cast<std::size_t>(text_[at_++] - u'0');
        if (at_ == start)
            throw TsqlDecodeError("number expected");
        return number;
    }

    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\r' ||
                                      text_[at_] == u'\n'))
            ++at_;
    }

    bool Take(std::u16string_view word) {
        if (!text_.substr(at_).starts_with(word))
            return false;
        at_ += word.size();
        return true;
    }

    // A keyword, any case, not followed by a letter.
    bool TakeWord(std::u16string_view word) {
        // Only ASCII is folded to lowercase, so word must be given in lowercase. A following ASCII
        // letter or digit rejects the match, which keeps "charx" from reading as char.
        if (text_.size() - at_ < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char16_t c = text_[at_ + i];
            if ((c < 0x80 ? static_cast<char16_t>(std::tolower(c)) : c) != word[i])
                return false;
        }
        const std::size_t end = at_ + word.size();
        if (end < text_.size() && text_[end] < 0x80 && std::isalnum(text_[end]))
            return false;
        at_ = end;
        return true;
    }

    void Expect(std::u16string_view word) {
        Blanks();
        if (!Take(word))
            throw TsqlDecodeError("expected " + port::Utf16ToUtf8(word) + " at " + std::to_string(at_));
    }

    // A view into the wide string that DecodeTsqlString owns and keeps alive for the parser's
    // whole lifetime.
    std::u16string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string DecodeTsqlString(std::string_view expression) {
    const std::u16string wide = port::Utf8ToUtf16(expression);
    Parser parser(wide);
    const Value value = parser.Expression();
    parser.End();
    return port::Utf16ToUtf8(value.text);
}

}  // namespace tamsel::test
