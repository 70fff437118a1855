/*
 * Screens a connection's lines for HTTP until one parses as a valid request. Check tries the two
 * cheap text tests before the JSON parser, and both its outcomes are final: a refusal is kept in
 * verdict_, and a parsed request sets commandSeen_, after which lines pass unexamined. Letter case
 * is folded by hand for ASCII alone, so no locale changes a verdict.
 */
#include "automation/ipc_line_screen.h"

#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "automation/ipc_answers.h"

namespace {

char LowerAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

// Folds only `text`, so a capital in `lowerPrefix` would never match.
bool StartsWithAnyCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (LowerAscii(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool IsHeaderNameByte(char byte) {
    return IsDigit(byte) || byte == '-' || (LowerAscii(byte) >= 'a' && LowerAscii(byte) <= 'z');
}

bool StartsWithRequestMethod(std::string_view line) {
    static constexpr std::array<std::string_view, 10> kMethods = {"get ",  "post ",    "put ",     "delete ", "patch ",
                                                                  "head ", "options ", "connect ", "trace ",  "pri "};
    for (std::string_view method : kMethods) {
        if (StartsWithAnyCase(line, method)) return true;
    }
    return false;
}

}  // namespace

bool IsHttpRequestLine(std::string_view line) {
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    // Refuses a line with no blank, a leading blank or just one blank. "GET / HTTP/1.1" has blanks
    // at 3 and 5, leaving "HTTP/1.1", whose byte 5 is the digit '1'.
    if (first == std::string_view::npos || first == 0 || first == last) return false;
    const std::string_view version = line.substr(last + 1);
    if (version.size() < 6 || !StartsWithAnyCase(version, "http/") || !IsDigit(version[5])) return false;
    for (char byte : version.substr(6)) {
        if (!IsDigit(byte) && byte != '.') return false;
    }
    return true;
}

bool IsHttpHeaderLine(std::string_view line) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "host:",           "origin:",     "referer:", "user-agent:", "content-type:",
        "content-length:", "connection:", "cookie:",  "upgrade:",    "accept:"};
    for (std::string_view name : kNames) {
        if (StartsWithAnyCase(line, name)) return true;
    }
    static constexpr std::array<std::string_view, 3> kPrefixes = {"sec-", "accept-", "access-control-"};
    for (std::string_view prefix : kPrefixes) {
        if (!StartsWithAnyCase(line, prefix)) continue;
        // "sec-fetch-mode: cors" starts at 4 and stops on the colon at 14. "sec-:" has no name
        // after the prefix and does not match.
        std::size_t at = prefix.size();
        while (at < line.size() && IsHeaderNameByte(line[at])) ++at;
        if (at > prefix.size() && at < line.size() && line[at] == ':') return true;
    }
    return false;
}

int IpcLineScreen::Check(std::string_view line) {
    if (verdict_ != kPass || commandSeen_) return verdict_;
    if (StartsWithRequestMethod(line) || IsHttpRequestLine(line)) {
        verdict_ = kRequestLine;
    } else if (IsHttpHeaderLine(line)) {
        verdict_ = kHeaderLine;
    } else {
        nlohmann::json request;
        std::string command, refusal;
        // A line that fails to parse still passes but leaves the flag unset, so the next line is
        // screened too.
        commandSeen_ = ParseIpcRequest(line, request, command, refusal);
    }
    return verdict_;
}
