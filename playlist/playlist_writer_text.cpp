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
                  " is not UTF-8; it is saved with %XX escapes for its odd bytes and will show as "
                  "missing media when the playlist is opened again. Rename the file to relink it.");
}

}  // namespace

std::string EscapeNonUtf8Path(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    bool escaped = false;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = WellFormedLengthAt(path, at);
        if (length > 0) {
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

std::string PlaylistDocumentText(const nlohmann::json& document, PlaylistTextForm form) {
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    if (form == PlaylistTextForm::kCompact) return document.dump(-1, ' ', false, kReplace);
    return document.dump(kKeptIndent, ' ', false, kReplace) + "\n";
}
