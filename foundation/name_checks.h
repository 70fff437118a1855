#pragma once
// Checks on names and short texts that reach the player from outside: colour
// spaces, displays, views and looks of a colour configuration, names read from
// settings, playlist and session files, session messages and script commands.
//
// One check with fixed words serves every caller, so every refusal reads the
// same: the caller puts the field's name and a blank before the words, as in
// "value is empty". Pure functions; safe from any thread.
#include <cstddef>
#include <string>
#include <string_view>

// Longest acceptable name, in bytes.
inline constexpr std::size_t kLongestNameBytes = 255;
// Longest text that may become one part of a file path, in bytes.
inline constexpr std::size_t kLongestPathPartBytes = 128;
// Longest first line shown by FirstLineClipped, in bytes, "..." included.
inline constexpr std::size_t kLongestShownLineBytes = 200;

// Empty when the name is acceptable; otherwise, first failing test first:
// "is empty", "is longer than 255 bytes", "has a control character" (a byte
// below 32 or 127; bytes from 128 up are allowed) or "is not UTF-8".
std::string CheckNameText(std::string_view text);
// True when CheckNameText finds nothing wrong.
bool IsValidNameText(std::string_view text);
// The name itself when IsValidNameText accepts it, else an empty text.
std::string ValidNameOrEmpty(std::string_view name);

inline constexpr std::size_t kShortTextLimitBytes = 128;
// Empty when the text is good; else "is longer than 128 bytes", "has a control
// character" or "is not UTF-8" (the caller puts the member's name in front).
std::string CheckShortText(std::string_view text);

// True when the bytes are well-formed UTF-8: no stray continuation byte, no
// truncated or overlong sequence, no surrogate, nothing above U+10FFFF. The
// empty text is valid.
bool IsValidUtf8(std::string_view text);

// The stricter check of a text that becomes one part of a file path. Empty
// when acceptable; otherwise, first failing test first: "is empty", "is longer
// than 128 bytes", "is a relative folder" ("." or ".."), then the first
// offending byte: "has a control character", "has a path separator" ("/", ":"
// or "\") or "has a variable sign ($ or %)"; last "is not UTF-8".
std::string CheckPathPartText(std::string_view text);

// True for a person's name shown to others: 1 to 128 bytes of well-formed
// UTF-8 with at least one character other than a blank and none of the
// control, direction-override or replacement characters (U+0000-U+001F,
// U+007F-U+009F, U+061C, U+FFFD, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) that could hide or disguise it.
bool IsCleanDisplayName(std::string_view text);

// The text up to its first carriage return or line feed. A line longer than
// 200 bytes keeps at most its first 197 bytes, followed by "..."; the cut
// never splits a UTF-8 character, so a well-formed text stays well-formed.
std::string FirstLineClipped(std::string_view text);
