// The text forms of a playlist document and the escaping of paths that are
// not UTF-8.
#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "playlist/playlist_writer.h"

namespace {

constexpr int kKeptIndent = 4;

// Bytes of the well-formed UTF-8 character at `at`, 0 when it is ill-formed
// (the Unicode Standard's table of well-formed byte sequences).
std::size_t WellFormedLengthAt(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t offset) -> unsigned {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0x100u;
    };
    auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (in(lead, 0xE0, 0xEF)) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(lead, 0xF0, 0xF4)) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void LogEscapedPathOnce(const std::string& escaped) {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    WriteDebugLog("[Playlist] The media path " + escaped +
                  " is not UTF-8; it is saved with %XX escapes for its odd bytes (and for \"%\"), which "
                  "the player turns back into the same bytes when the playlist is opened again.");
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = WellFormedLengthAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string ReplaceIllFormedUtf8(std::string_view text, std::string_view mark) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = WellFormedLengthAt(text, at);
        if (length == 0) {
            out.append(mark);
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string EscapeNonUtf8Path(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (IsWellFormedUtf8(path)) return std::string(path);
    std::string out;
    out.reserve(path.size());
    bool escaped = false;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = WellFormedLengthAt(path, at);
        // "%" itself is escaped too, so the escaped form reads back unambiguously.
        if (length > 0 && path[at] != '%') {
            out.append(path.substr(at, length));
            at += length;
            continue;
        }
        const auto value = static_cast<unsigned char>(path[at]);
        out += '%';
        out += kHex[value >> 4];
        out += kHex[value & 0x0F];
        escaped = true;
        ++at;
    }
    if (escaped) LogEscapedPathOnce(out);
    return out;
}

std::string UnescapeNonUtf8Path(std::string_view text) {
    if (text.find('%') == std::string_view::npos) return std::string(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int high = at + 2 < text.size() && text[at] == '%' ? HexValue(text[at + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[at + 2]) : -1;
        if (low < 0) {
            bytes.push_back(text[at]);
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    return IsWellFormedUtf8(bytes) ? std::string(text) : bytes;
}

std::string PlaylistDocumentText(const nlohmann::json& document, PlaylistTextForm form) {
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    if (form == PlaylistTextForm::kCompact) return document.dump(-1, ' ', false, kReplace);
    return document.dump(kKeptIndent, ' ', false, kReplace) + "\n";
}
