#pragma once
// Readers of request arguments shared by the command handlers and by readers
// of session messages. Each takes the request object and a member name; none
// throws, whatever the request holds. Refusal texts name the member and what
// it may be, and the handlers answer them word for word.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "foundation/name_checks.h"  // CheckShortText

// The member's value when it is an integer (signed or unsigned; unsigned
// values past the signed range read as -1), else -1.
int64_t JsonIntOr(const nlohmann::json& request, std::string_view name);
// The member's text when it is a string, else the empty text.
std::string JsonStringField(const nlohmann::json& request, std::string_view name);

// True when the value is a finite number (integer or floating); `number` is
// stored whenever the value is a number, finite or not.
bool ReadFiniteNumber(const nlohmann::json& value, double& number);

// An integer member within low..high: stored, true (unsigned values above
// 2^30 read as 2^30). Otherwise false with "<name> <value> is not in
// <low>..<high>", "<name> must be an integer" (a fraction, a text...) or, when
// absent and required, "give \"<name>\"". Absent and optional: true, nothing stored.
bool ReadIntArg(const nlohmann::json& request, std::string_view name, int64_t low, int64_t high, bool required,
                int64_t& out, std::string& error);

// What ReadTextArg found.
enum class TextArg { Absent = 0, Stored = 1, Refused = 2 };
inline constexpr std::size_t kTextArgLimitBytes = 255;

// A string member of at most 255 bytes, without control characters, valid
// UTF-8: Stored. Refused with "<name> is empty", "<name> is longer than 255
// bytes", "<name> has a control character", "<name> is not UTF-8" (checked in
// that order) or "<name> is not a string".
TextArg ReadTextArg(const nlohmann::json& request, std::string_view name, std::string& text, std::string& error);

// The "track" member: absent, 0, "A" or "a" give 0; 1, "B" or "b" give 1;
// anything else -1 (the caller answers "unknown track (A or B)" or
// "track must be \"A\" or \"B\"").
int ParseIpcTrackArg(const nlohmann::json& request);

// The place of a grade stage's name among "input_space" ... "display_lut"
// (0..9, exact match), else -1.
int GradeStageIndex(std::string_view name);

// True with the row for an integer (signed or unsigned) in 0..count-1; other
// values give false and -1.
bool JsonRowIndex(const nlohmann::json& value, std::size_t count, int32_t& row);
