#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers typed by a person or a script: on a command line, in a field.
struct LeadingInteger {
    int32_t value = 0;
    bool whole_text = false;  // nothing but white space came after the digits
};

// Reads a base-10 integer the way the C library does (leading white space and
// one sign allowed, reading stops at the first other character). Empty when
// no digit was read or the value does not fit 32 bits, so an oversized number
// is never cut down to an unrelated one.
std::optional<LeadingInteger> ReadLeadingInteger(std::string_view text);

// The whole text is one integer (white space around it allowed): "20x" and
// "" are not, where the C library would read 20 and 0.
std::optional<int32_t> ReadWholeInteger(std::string_view text);

// The whole text is one finite decimal number ("23.976", "25", "1e2").
std::optional<double> ReadWholeDecimal(std::string_view text);
