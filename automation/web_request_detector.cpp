/*
 * Tells from a line's opening bytes alone whether it is HTTP: a method followed by a blank, or one
 * of a few header names with its colon. No state is kept between calls, and an empty line gives
 * false.
 */
#include "automation/web_request_detector.h"

#include <array>
#include <cctype>

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char above 127 can be.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

bool LooksLikeWebRequest(std::string_view line) {
    // Methods are case-sensitive in HTTP; browsers send them in capitals.
    static constexpr std::array<std::string_view, 9> kMethods = {
        "GET ", "POST ", "PUT ", "OPTIONS ", "HEAD ", "DELETE ", "PATCH ", "CONNECT ", "TRACE "};
    for (std::string_view method : kMethods) {
        if (line.starts_with(method)) return true;
    }
    static constexpr std::array<std::string_view, 5> kHeaders = {"host:", "origin:", "user-agent:", "referer:",
                                                                 "content-type:"};
    for (std::string_view header : kHeaders) {
        if (StartsWithIgnoringCase(line, header)) return true;
    }
    return false;
}
