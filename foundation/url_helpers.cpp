#include "foundation/url_helpers.h"

#include <algorithm>

#include "foundation/text.h"

namespace {

constexpr std::string_view kSchemeSeparator = "://";
constexpr int kMaxRangeDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDottedLoopbackIpv4(std::string_view host) {
    if (!host.starts_with("127.")) {
        return false;
    }
    const bool digitsAndDots = std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; });
    return digitsAndDots && std::count(host.begin(), host.end(), '.') == 3;
}

bool IsKeptInPercentEncoding(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c)) {
        return true;
    }
    switch (c) {
        case '-': case '.': case '/': case ':': case '@': case '_': case '~':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string UrlOrigin(std::string_view url) {
    const std::size_t separator = url.find(kSchemeSeparator);
    if (separator == std::string_view::npos) {
        return {};
    }
    const std::string scheme = ToLowerAscii(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return {};
    }
    const std::string_view rest = url.substr(separator + kSchemeSeparator.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return {};
    }
    return scheme + std::string(kSchemeSeparator) + ToLowerAscii(authority);
}

bool IsLoopbackUrl(std::string_view url) {
    const std::string origin = UrlOrigin(url);
    if (origin.empty()) {
        return false;
    }
    std::string_view authority(origin);
    authority.remove_prefix(authority.find(kSchemeSeparator) + kSchemeSeparator.size());

    constexpr std::string_view kIpv6Loopback = "[::1]";
    if (authority.size() > 4 && authority.starts_with(kIpv6Loopback)) {
        return authority.size() == kIpv6Loopback.size() || authority[kIpv6Loopback.size()] == ':';
    }
    const std::string_view host = authority.substr(0, authority.find(':'));
    return host == "localhost" || IsDottedLoopbackIpv4(host);
}

bool IsLoopbackHost(std::string_view host) {
    const std::string lowered = ToLowerAscii(host);
    return lowered == "localhost" || lowered == "::1" || lowered.starts_with("127.");
}

std::int64_t ParseContentRangeStart(std::string_view headerValue) {
    const std::string lowered = ToLowerAscii(headerValue);
    if (lowered.size() <= 4) {
        return -1;
    }
    std::size_t i = lowered.find("bytes");
    if (i == std::string::npos) {
        return -1;
    }
    i += 5;
    while (i < lowered.size() && lowered[i] == ' ') {
        ++i;
    }
    if (i >= lowered.size() || !IsDigit(lowered[i])) {
        return -1;
    }
    std::int64_t value = 0;
    int digits = 0;
    for (; i < lowered.size() && IsDigit(lowered[i]); ++i) {
        if (++digits > kMaxRangeDigits) {
            return -1;
        }
        value = value * 10 + (lowered[i] - '0');
    }
    if (i >= lowered.size() || lowered[i] != '-') {
        return -1;
    }
    return value;
}

std::string PercentEncode(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        if (IsKeptInPercentEncoding(c)) {
            out.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
    }
    return out;
}

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool FormDecode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            const int a = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
            const int b = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
            if (a < 0 || b < 0) return false;
            out += static_cast<char>(a * 16 + b);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}
