#pragma once
// Small text helpers shared by every part of the player.
//
// Every text is a byte string holding UTF-8. Nothing here depends on a locale:
// a letter is A-Z or a-z, white space is the six "C" locale bytes, and bytes from
// 0x80 up are never letters, digits or white space, so they pass every case
// mapping unchanged. All functions are stateless and safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Case mapping and trimming ------------------------------------------------

// Lowers A-Z in place and hands the text back.
std::string LowercaseAscii(std::string text);
// The same mapping as LowercaseAscii, for a text the caller keeps.
std::string ToLowerAscii(std::string_view text);
// Raises a-z in place and hands the text back.
std::string ToUpperAscii(std::string text);
// A-Z or a-z, whatever the locale.
bool IsAsciiLetter(char c);
// Drops spaces and tabs (only those) at both ends, then lowers A-Z.
std::string TrimLower(std::string_view text);
// Drops space, tab, LF, VT, FF and CR at both ends.
std::string TrimSpaces(std::string_view text);

// ---- Tests ----------------------------------------------------------------------

// A drive letter and ':' at the start ("C:", "d:/shots"), as a Windows path begins.
bool StartsWithDrive(std::string_view text);
// One of the six white-space bytes of the "C" locale.
bool IsCSpace(char c);
// True when some byte is not one of the six white-space bytes of TrimSpaces.
bool HasNonSpace(std::string_view text);
// True when the text ends with `lower_suffix` once its bytes are lowered;
// the suffix must already be lower case. An empty suffix always matches.
bool EndsWithNoCase(std::string_view text, const char* lower_suffix);
// Equality whose running time does not depend on where the texts differ
// (only on their length); used for every received secret, token or state.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// ---- Reading and formatting -----------------------------------------------------

// "N B" below 1 KiB, "N.N KB" below 1 MiB, "N.N MB" from there on.
std::string FormatByteSize(uint64_t bytes);
// Pointers to each text's characters, valid while `texts` lives unchanged.
std::vector<const char*> CStringPointers(const std::vector<std::string>& texts);

// "1 frame", "2 frames": a count with its noun, plural unless the count is one.
std::string CountOf(int64_t count, std::string_view noun);

// ---- Unicode --------------------------------------------------------------------

// Appends one code point as UTF-8; a surrogate or a value above U+10FFFF is
// written as U+FFFD so the output stays well formed.
void AppendUtf8(std::string& out, char32_t code_point);

// The simple (one code point) upper case of Latin, Greek, Cyrillic, Armenian
// and full-width Latin letters; any other code point is handed back as is.
char32_t SimpleUpperCase(char32_t c);

// The character starting at byte `at` by the strict UTF-8 rules (no overlong
// forms, surrogates or values above U+10FFFF) and the bytes it takes. An
// ill-formed sequence reads as U+FFFD over the bytes read before the byte
// that broke it (at least one), so reading goes on at that byte.
struct Utf8Character {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool well_formed = false;
};
Utf8Character DecodeUtf8At(std::string_view text, std::size_t at);

// Any bytes to well-formed UTF-8: each maximal ill-formed subpart becomes one
// U+FFFD (the Unicode Standard's recommended practice). Never throws.
// The code points of UTF-8 text; a bad lead byte, a cut or a broken sequence
// gives one U+FFFD and decoding goes on at the next byte.
std::u32string DecodeUtf8CodePoints(std::string_view text);
std::string SanitizeUtf8(const char* bytes, std::size_t size);
std::string SanitizeUtf8(std::string_view bytes);
bool IsWellFormedUtf8(std::string_view text);
// Each byte of an ill-formed part replaced by `mark`.
std::string ReplaceIllFormedUtf8(std::string_view text, std::string_view mark);
// A file name as UTF-8 text that reads back to the same bytes: well-formed
// UTF-8 comes back unchanged; otherwise each byte of an ill-formed part and
// each "%" becomes "%" and two upper-case hex digits.
std::string EscapeIllFormedPath(std::string_view path);
// The bytes EscapeIllFormedPath wrote: each "%" with two hex digits becomes
// its byte. A text whose decoded form would be well-formed UTF-8 was never
// escaped (a name that holds "%41" itself) and comes back unchanged.
std::string UnescapeIllFormedPath(std::string_view text);
// UTF-8 to UTF-16 code units; ill-formed parts become U+FFFD.
std::u16string Utf8ToWide(std::string_view text);

// ---- Fixed text buffers -----------------------------------------------------------

// Copies the whole text and its terminating zero into the buffer of `size`
// bytes; false, with the buffer untouched, when it does not fit.
bool CopyWholeTextToBuffer(std::string_view text, char* buffer, std::size_t size);
// Copies as much of the text as fits with its terminating zero, never
// cutting inside a UTF-8 character (a buffer of 0 bytes is left alone).
void CopyTextToBufferAtCharacter(std::string_view text, char* buffer, std::size_t size);
