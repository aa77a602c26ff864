/*
 * Walks the bytes from front to back by recursive descent, building nothing and answering only
 * whether they fit the grammar. All methods share one cursor, which moves forward as pieces match:
 * value() looks at the next byte and picks the method for it, and object() and array() call
 * value() again for what they hold. A failed literal, number or string may leave the cursor part
 * way through, so a failure goes straight up and ends the whole check.
 */
#include "model/StrictJson.h"

namespace vantrel {

namespace {

class Checker {
public:
    explicit Checker(QByteArrayView text)
        : m_at(reinterpret_cast<const unsigned char *>(text.data()))
        , m_end(m_at + text.size())
    {
    }

    bool document()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        // Only white space may follow the one value, so "1 2" fails here although its first number
        // is well formed.
        return m_at == m_end;
    }

private:
    // Gives -1 at the end of the text, which equals no byte, so callers can compare without a
    // bounds check of their own.
    int peek() const { return m_at < m_end ? *m_at : -1; }
    // Steps over the byte only when it matches; a miss leaves the cursor in place, so optional
    // parts can be tried one after another.
    bool take(unsigned char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool literal(const char *word)
    {
        for (; *word; ++word) {
            if (!take(static_cast<unsigned char>(*word)))
                return false;
        }
        return true;
    }

    bool value(int depth)
    {
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            // Whatever starts no other value lands here, the end of the text and a stray ']'
            // included; number() refuses them for want of a digit.
            return number();
        }
    }

    bool object(int depth)
    {
        // Bounds the recursion, and with it the stack: the outermost container has depth 1, so 512
        // nested ones pass and the next fails.
        if (depth > StrictJson::kMaxDepth)
            return false;
        ++m_at; // '{'
        skipSpace();
        if (take('}'))
            return true;
        for (;;) {
            if (peek() != '"' || !string())
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
            // Back at the top a key must follow, so {"a":1,} is refused at its closing brace.
            skipSpace();
        }
    }

    bool array(int depth)
    {
        if (depth > StrictJson::kMaxDepth)
            return false;
        ++m_at; // '['
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            if (!value(depth))
                return false;
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
            // The loop asks for another value, which ']' is not, so [1,] is refused.
            skipSpace();
        }
    }

    // number = [ "-" ] ( "0" / digit1-9 *digit ) [ "." 1*digit ] [ ( "e" / "E" ) [ "+" / "-" ] 1*digit ]
    bool number()
    {
        take('-');
        // For "01" only the zero is taken; the 1 left over is then refused by the caller, which
        // expects a separator, a bracket or the end.
        if (take('0')) {
            // no further integer digits after a leading zero
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_at;
        } else {
            return false;
        }
        if (take('.')) {
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_at;
        }
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_at;
        }
        return true;
    }

    int hexDigit()
    {
        const int c = peek();
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v >= 0)
            ++m_at;
        return v;
    }

    // The four hex digits after "\u"; -1 when they are not there.
    int unicodeEscape()
    {
        // Each digit shifts the earlier ones up by four bits: "00E9" ends as 14 * 16 + 9 = 233.
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit();
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    // One well-formed UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    bool utf8Sequence()
    {
        const unsigned char lead = *m_at;
        int length = 0;
        // The range allowed for the second byte, narrowed below for four lead bytes: E0 80 would
        // be overlong, ED A0 a surrogate, F0 80 overlong again and F4 90 past the last code point.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // Has to come before the continuation bytes are read, or a sequence cut off by the end of
        // the text would be read past it.
        if (m_end - m_at < length)
            return false;
        if (m_at[1] < low || m_at[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (m_at[i] < 0x80 || m_at[i] > 0xBF)
                return false;
        }
        m_at += length;
        return true;
    }

    bool string()
    {
        ++m_at; // opening quote
        for (;;) {
            if (m_at == m_end)
                return false;
            const unsigned char c = *m_at;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            // Tested before the cursor moves, because utf8Sequence() expects it on the lead byte
            // and steps over the whole sequence itself.
            if (c >= 0x80) {
                if (!utf8Sequence())
                    return false;
                continue;
            }
            ++m_at;
            if (c != '\\')
                continue;
            const int escaped = peek();
            if (escaped < 0)
                return false;
            ++m_at;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u': {
                const int code = unicodeEscape();
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // A high surrogate must be followed at once by an escaped low surrogate.
                    if (!take('\\') || !take('u'))
                        return false;
                    const int second = unicodeEscape();
                    // Also catches the -1 of a malformed escape, which lies below the range.
                    if (second < 0xDC00 || second > 0xDFFF)
                        return false;
                }
                break;
            }
            default:
                return false;
            }
        }
    }

    // Both point into the caller's bytes, which must outlive the checker; m_at never passes m_end.
    const unsigned char *m_at;
    const unsigned char *m_end;
};

} // namespace

bool StrictJson::isValid(QByteArrayView text)
{
    return Checker(text).document();
}

} // namespace vantrel
