/*
 * Replaces secrets in a text by a fixed mark, and tells whether a file path begins at a given
 * position. RedactSecrets walks the text once from left to right: at each position it tries a JWT,
 * then a key, and otherwise copies the byte. After a key, RedactValuesAfterKey keeps the
 * separators and puts the mark in place of the value. JwtEndAt and KeyEndAt return the position
 * they were given when they find nothing. Offsets are shared between the text and its lowered
 * copy, so lowering must keep every byte in its place. PathStartsAt is separate and shares only
 * character tests.
 */
#include "foundation/redaction.h"

#include <array>

#include "foundation/text.h"

namespace {

constexpr std::string_view kRedacted = "[redacted]";
constexpr std::size_t kMinJwtLength = 10;
constexpr int kMaxValuesPerKey = 4;

// Keys found anywhere in a word; each then extends over following key characters.
constexpr std::array<std::string_view, 6> kEmbeddedKeys = {"token", "jwt", "bearer", "password", "passwd", "secret"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsAsciiLetter(c) || IsDigit(c); }
bool IsTokenChar(char c) { return IsWordChar(c) || c == '-' || c == '.' || c == '_'; }
bool IsKeyChar(char c) { return IsWordChar(c) || c == '-' || c == '_'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsTokenSeparator(char c) { return c == ' ' || c == '\t' || c == ':' || c == '=' || IsQuote(c); }

// Ends an unquoted value. With "&" among these, "t=abc&x=1" becomes "t=[redacted]&x=1" and the
// next parameter survives.
bool IsValueTerminator(char c) {
    switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '"':
        case '&':
        case '\'':
        case ')':
        case ',':
        case ';':
        case '<':
        case '>':
        case ']':
        case '}': return true;
        default: return false;
    }
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// End of a JWT-like token starting at pos, or pos when there is none.
std::size_t JwtEndAt(std::string_view text, std::size_t pos) {
    // The byte before must not be a token character, or a match could begin in the middle of a
    // longer word.
    if (text.compare(pos, 3, "eyJ") != 0 || (pos > 0 && IsTokenChar(text[pos - 1]))) {
        return pos;
    }
    std::size_t end = pos;
    while (end < text.size() && IsTokenChar(text[end])) {
        ++end;
    }
    return end - pos >= kMinJwtLength ? end : pos;
}

// End of a key starting at pos, or pos when no key begins there. Keys are
// matched on the lowered copy of the text.
std::size_t KeyEndAt(std::string_view text, std::string_view lowered, std::size_t pos) {
    const std::string_view rest = lowered.substr(pos);
    for (const std::string_view key : kEmbeddedKeys) {
        if (rest.starts_with(key)) {
            // The key takes in the rest of its word, so "token_id=5" has its separators looked for
            // after "token_id". A prefix needs no such care: in "access_token" the walk has
            // already copied "access_".
            std::size_t end = pos + key.size();
            while (end < text.size() && IsKeyChar(text[end])) {
                ++end;
            }
            return end;
        }
    }
    // So short a key counts only at the start of a word: "?t=5" matches, "count=5" does not. The
    // "=" is left out of the key because SkipSeparators must find it.
    const bool atWordStart = pos == 0 || !IsWordChar(text[pos - 1]);
    if (atWordStart && rest.starts_with("t=")) {
        return pos + 1;
    }
    return pos;
}

// Separators before a value. A backslash directly before a quote counts too, so
// that escaped JSON held inside a JSON string ({\"token\":\"...\"}) is redacted.
std::size_t SkipSeparators(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        if (IsTokenSeparator(text[pos])) {
            ++pos;
        } else if (text[pos] == '\\' && pos + 1 < text.size() && IsQuote(text[pos + 1])) {
            // Passes the backslash only; the quote after it is taken in the next round.
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// End of a quoted value starting at begin. An escaped quote does not end a
// value, so a secret holding \" is redacted whole; a value opened by an
// escaped quote ends at the next escaped quote.
std::size_t QuotedValueEnd(std::string_view text, std::size_t begin, char quote, bool openedEscaped) {
    for (std::size_t i = begin; i < text.size(); ++i) {
        if (text[i] == '\\' && openedEscaped && i + 1 < text.size() && text[i + 1] == quote) {
            // Stops at the backslash, not the quote, so the whole closing \" is still copied to
            // the output.
            return i;
        }
        if (text[i] != quote || openedEscaped) {
            continue;
        }
        // An odd run of backslashes escapes the quote, an even run is made of escaped backslashes:
        // ab\" goes on, ab\\" ends. The count stops at the value's first byte.
        std::size_t backslashes = 0;
        while (i - backslashes > begin && text[i - backslashes - 1] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return i;
        }
    }
    // A value that is never closed runs to the end of the text, so all the rest is redacted.
    return text.size();
}

std::size_t UnquotedValueEnd(std::string_view text, std::size_t begin) {
    std::size_t end = begin;
    while (end < text.size() && !IsValueTerminator(text[end])) {
        ++end;
    }
    return end;
}

// Writes the values after a key ending at pos and returns where reading goes on.
std::size_t RedactValuesAfterKey(std::string_view text, std::string_view lowered, std::size_t pos, std::string& out) {
    // Each round either returns or passes one "bearer" word, so the limit bounds how many of those
    // are followed after one key.
    for (int values = 0; values < kMaxValuesPerKey; ++values) {
        const std::size_t j = SkipSeparators(text, pos);
        // Without a separator, or with nothing after it, there is no value. Nothing has been
        // written past pos yet, so RedactSecrets copies those bytes itself, once.
        if (j == pos || j == text.size()) {
            return pos;
        }
        const char lastSkipped = text[j - 1];
        std::size_t end = 0;
        if (IsQuote(lastSkipped)) {
            // The distance check keeps the look back within the separators just skipped. For \":\"
            // after a key, the byte before the last quote is a backslash, so the value must end at
            // an escaped quote too.
            const bool openedEscaped = j - pos >= 2 && text[j - 2] == '\\';
            end = QuotedValueEnd(text, j, lastSkipped, openedEscaped);
        } else {
            if (IsValueTerminator(text[j])) {
                return pos;
            }
            end = UnquotedValueEnd(text, j);
        }
        if (end == j) {
            return pos;
        }
        out.append(text.substr(pos, j - pos));
        // "bearer" names the scheme and the secret follows it: "token: Bearer abc" keeps "Bearer",
        // goes round again and gives "token: Bearer [redacted]".
        if (lowered.substr(j, end - j) != "bearer") {
            out.append(kRedacted);
            return end;
        }
        out.append(text.substr(j, end - j));
        pos = end;
    }
    return pos;
}

bool IsPathStopByte(char c) {
    switch (c) {
        case '"':
        case '\'':
        case '(':
        case ')':
        case '<':
        case '>':
        case '|':
        case ';':
        case ',':
        case '\r':
        case '\n':
        case '\t': return true;
        default: return false;
    }
}

// A ":" is not among these, so in "a:/b" a path begins at the "a" but not again at the "/".
bool MayPrecedePath(char c) {
    switch (c) {
        case '(':
        case '"':
        case '\'':
        case '=':
        case ',':
        case ';':
        case '[':
        case '<': return true;
        default: return IsWhiteSpace(c);
    }
}

bool IsSlash(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string RedactSecrets(std::string_view text) {
    const std::string lowered = ToLowerAscii(text);
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t jwtEnd = JwtEndAt(text, p);
        if (jwtEnd != p) {
            out.append(kRedacted);
            p = jwtEnd;
            continue;
        }
        const std::size_t keyEnd = KeyEndAt(text, lowered, p);
        if (keyEnd == p) {
            out.push_back(text[p++]);
            continue;
        }
        out.append(text.substr(p, keyEnd - p));
        // Reading resumes at keyEnd or later, and keyEnd is past p, so the loop moves on even when
        // no value was found.
        p = RedactValuesAfterKey(text, lowered, keyEnd, out);
    }
    return out;
}

bool PathStartsAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || IsWhiteSpace(text[pos]) || IsPathStopByte(text[pos])) {
        return false;
    }
    // Keeps the "/" of "and/or" from counting as the start of a path.
    if (pos > 0 && !MayPrecedePath(text[pos - 1])) {
        return false;
    }
    const char first = text[pos];
    // The bytes after pos; each test below first checks that those it looks at exist.
    const std::size_t following = text.size() - pos - 1;
    if (following >= 2 && IsAsciiLetter(first) && text[pos + 1] == ':' && IsSlash(text[pos + 2])) {
        return true;  // drive path
    }
    if (following >= 1) {
        const char second = text[pos + 1];
        if (first == '\\' && second == '\\') {
            return true;  // network path
        }
        if (first == '~' && IsSlash(second)) {
            return true;
        }
        if (first == '/' && !IsWhiteSpace(second)) {
            return true;
        }
    }
    // A relative path is known only by a backslash before the next white space or stop byte:
    // "clips\a.mov" counts, "clips/a.mov" does not.
    for (std::size_t i = pos; i < text.size() && !IsWhiteSpace(text[i]) && !IsPathStopByte(text[i]); ++i) {
        if (text[i] == '\\') {
            return true;
        }
    }
    return false;
}
