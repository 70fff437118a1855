/*
 * Decides whether a transcribed phrase holds only spoken shot numbers, and if so holds it back to
 * be glued to the next phrase. JoinShotReferences is the entry point for each new phrase. It asks
 * IsOnlyShotReference, a small hand-written parser that alternates keyword and number, and uses
 * MergePhrases to build the combined text. The caller owns the single pending slot and the batch,
 * so the functions keep no state between calls. Text is compared byte by byte as UTF-8 after the
 * two no-break spaces have become plain ones.
 */
#include "dictation/shot_references.h"

#include <array>

namespace DictationThread {
namespace {

// Takes a char that may be negative for UTF-8 bytes; the plain comparisons make such bytes neither
// space, separator nor digit, so an accented letter cannot end a word.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsSeparator(char c) { return c == ',' || c == '-' || c == '.' || c == ':' || c == ';'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Folds A to Z only. The bytes of an accented letter pass through unchanged, so these have to
// match the word table exactly as written there.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Needs `at` to be no greater than text.size(), since the unsigned subtraction would wrap
// otherwise. Only the text is folded, so `word` has to be given in lower case.
bool StartsWithFolded(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (FoldAscii(text[at + i]) != word[i]) return false;
    return true;
}

// The order is free here although "plan" begins "plano" and "image" begins "imagen": the caller
// also wants a space after the keyword, so for "plano 3" the entry "plan" fails on the "o" and the
// search goes on to "plano".
constexpr std::array<std::string_view, 10> kKeywords{"plan",  "plano",  "toma",      "einstellung", "shot",
                                                     "image", "imagen", "fotograma", "bild",        "frame"};
// A hyphenated word has to stand before its own first part. A hyphen counts as the end of a word,
// so with "dix" ahead of "dix-sept" the text "plan dix-sept" would stop after "dix", and "sept"
// would then be rejected as a missing keyword. Accented words are spelled as UTF-8 bytes.
constexpr std::array<std::string_view, 87> kNumberWords{"dix-sept",
                                                        "dix-huit",
                                                        "dix-neuf",
                                                        "quatorze",
                                                        "quatre",
                                                        "quinze",
                                                        "treize",
                                                        "douze",
                                                        "seize",
                                                        "trois",
                                                        "vingt",
                                                        "z\xc3\xa9ro",
                                                        "deux",
                                                        "cinq",
                                                        "sept",
                                                        "huit",
                                                        "neuf",
                                                        "onze",
                                                        "une",
                                                        "six",
                                                        "dix",
                                                        "un",
                                                        "seventeen",
                                                        "thirteen",
                                                        "fourteen",
                                                        "eighteen",
                                                        "nineteen",
                                                        "fifteen",
                                                        "sixteen",
                                                        "eleven",
                                                        "twelve",
                                                        "twenty",
                                                        "three",
                                                        "seven",
                                                        "eight",
                                                        "zero",
                                                        "four",
                                                        "five",
                                                        "nine",
                                                        "one",
                                                        "two",
                                                        "ten",
                                                        "diecis\xc3\xa9is",
                                                        "diecisiete",
                                                        "diecinueve",
                                                        "dieciocho",
                                                        "catorce",
                                                        "cuatro",
                                                        "quince",
                                                        "veinte",
                                                        "cinco",
                                                        "siete",
                                                        "nueve",
                                                        "trece",
                                                        "cero",
                                                        "tres",
                                                        "seis",
                                                        "ocho",
                                                        "diez",
                                                        "once",
                                                        "doce",
                                                        "uno",
                                                        "una",
                                                        "dos",
                                                        "siebzehn",
                                                        "achtzehn",
                                                        "neunzehn",
                                                        "dreizehn",
                                                        "vierzehn",
                                                        "f\xc3\xbcnfzehn",
                                                        "sechzehn",
                                                        "zwanzig",
                                                        "f\xc3\xbcnf",
                                                        "sieben",
                                                        "sechs",
                                                        "zw\xc3\xb6lf",
                                                        "eins",
                                                        "zwei",
                                                        "drei",
                                                        "vier",
                                                        "acht",
                                                        "neun",
                                                        "zehn",
                                                        "null",
                                                        "elf",
                                                        "ein"};

// Keeps a match from stopping inside a longer word: "six" is refused in "sixteen" because a "t"
// follows. The test for the end of the text comes first, so text[at] is not read past it.
bool EndsWord(std::string_view text, size_t at) {
    return at == text.size() || IsSpace(text[at]) || IsSeparator(text[at]);
}

// Reads a number at `at`; false when there is none.
bool ReadNumber(std::string_view text, size_t& at) {
    // The caller guarantees at < text.size(). On failure in this branch `at` may already have
    // moved, which does no harm because the caller gives up at once.
    if (IsDigit(text[at])) {
        size_t run = 0;
        while (at + run < text.size() && IsDigit(text[at + run])) ++run;
        size_t digits = run;
        at += run;
        // Thousands groups can follow only a first run of one to three digits. "1,250" reads as
        // one number of 4 digits, while in "1,2500" the group is refused because a fourth digit
        // follows it, and the number ends at the comma.
        if (run <= 3) {
            while (at + 4 <= text.size() && (text[at] == ',' || text[at] == '.') && IsDigit(text[at + 1]) &&
                   IsDigit(text[at + 2]) && IsDigit(text[at + 3]) &&
                   (at + 4 == text.size() || !IsDigit(text[at + 4]))) {
                at += 4;
                digits += 3;
            }
        }
        // Six digits is the most accepted, counted without the group marks: "999,999" passes and
        // "1,234,567" fails with 7. The end-of-word test turns down "12b".
        return digits <= 6 && EndsWord(text, at);
    }
    // Takes the first entry that matches as a whole word, so the table order decides between
    // entries sharing a beginning.
    for (const std::string_view word : kNumberWords)
        if (StartsWithFolded(text, at, word) && EndsWord(text, at + word.size())) {
            at += word.size();
            return true;
        }
    return false;
}

}  // namespace

// Replaces U+00A0 (two bytes) and U+202F (three bytes) by one ordinary space, so the parser needs
// to know only ASCII spaces. The result is never longer than the input, which makes the reserve
// sufficient. Near the end of the text compare() shortens its count by itself, so a cut sequence
// simply fails to match and is copied.
std::string NormalizeSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xc2\xa0") == 0) {
            out += ' ';
            // Together with the loop's own ++i this steps over both bytes; the next case adds 2 to
            // step over three.
            ++i;
        } else if (text.compare(i, 3, "\xe2\x80\xaf") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each turn of the loop consumes one keyword and one number. "Shot 12, frame 40." gives two
// references and true; "shot 12, the sky" fails at "the", and "shot 12 13" fails because 13 has no
// keyword. Empty text or mere spaces give false, as no reference was counted.
bool IsOnlyShotReference(std::string_view raw) {
    const std::string text = NormalizeSpaces(raw);
    size_t at = 0;
    int references = 0;
    for (;;) {
        while (at < text.size() && (IsSpace(text[at]) || (references > 0 && IsSeparator(text[at])))) ++at;
        if (at == text.size()) return references > 0;
        bool keyword = false;
        for (const std::string_view word : kKeywords)
            if (StartsWithFolded(text, at, word) && at + word.size() < text.size() && IsSpace(text[at + word.size()])) {
                at += word.size();
                keyword = true;
                break;
            }
        // Separators are skipped only after a first reference, so text that opens with a comma
        // also ends here.
        if (!keyword) return false;
        while (at < text.size() && IsSpace(text[at])) ++at;
        // The end test has to come before ReadNumber, which reads text[at] unchecked; "shot " with
        // nothing after it is thus no reference.
        if (at == text.size() || !ReadNumber(text, at)) return false;
        ++references;
    }
}

// Removes spaces at the front but both spaces and separators at the back, so "shot 12. " becomes
// "shot 12" and MergePhrases can add its own comma.
std::string TrimReference(std::string_view raw) {
    std::string text = NormalizeSpaces(raw);
    size_t begin = 0;
    while (begin < text.size() && IsSpace(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && (IsSpace(text[end - 1]) || IsSeparator(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

Phrase MergePhrases(const Phrase& first, const Phrase& second) {
    Phrase joined;
    joined.start_ns = first.start_ns;
    // Takes the later of the two ends, so a second phrase that ends earlier cannot shorten the
    // joined span.
    joined.end_ns = std::max(first.end_ns, second.end_ns);
    joined.text = TrimReference(first.text);
    size_t lead = 0;
    while (lead < second.text.size() && IsSpace(second.text[lead])) ++lead;
    // The comma is added only when the second phrase has something besides spaces; otherwise the
    // joined text would end in a dangling ", ".
    if (lead < second.text.size()) joined.text += ", " + second.text.substr(lead);
    // The language of the second phrase wins, and the first one's fills in when it is empty.
    joined.language = second.language.empty() ? first.language : second.language;
    return joined;
}

// Batch order follows arrival order: a pending phrase that cannot be joined is pushed before the
// new one is looked at. A pending phrase leaves the slot here only when another phrase arrives,
// not by the passing of time.
void JoinShotReferences(Phrase phrase, std::optional<Phrase>& pending, std::vector<Phrase>& batch) {
    if (pending) {
        const int64_t gap = phrase.start_ns - pending->end_ns;
        // A gap of exactly 1.2 s still joins. A negative gap, where the new phrase starts before
        // the pending one ended, does not.
        if (gap >= 0 && gap <= kReferenceJoinWindowNs) {
            Phrase joined = MergePhrases(*pending, phrase);
            pending.reset();
            // Two references in a row stay pending as one: "shot 12" and "frame 40" become "shot
            // 12, frame 40". The window then runs from the end of the second, and the 2 s limit
            // below is not applied to the joined phrase.
            if (IsOnlyShotReference(joined.text)) pending = std::move(joined);
            else
                batch.push_back(std::move(joined));
            return;
        }
        batch.push_back(std::move(*pending));
        // Moving out of the optional leaves it engaged, so without the reset the emptied phrase
        // would count as pending in the next call.
        pending.reset();
    }
    // Only a phrase of at most 2 s (in nanoseconds) may wait; a longer one goes straight to the
    // batch even if its text is a bare reference.
    if (phrase.end_ns - phrase.start_ns <= 2000000000 && IsOnlyShotReference(phrase.text)) pending = std::move(phrase);
    else
        batch.push_back(std::move(phrase));
}

}  // namespace DictationThread
