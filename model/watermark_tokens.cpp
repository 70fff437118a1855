/*
 * Replaces {name} tokens in a watermark text with their values. One table, kTokens, ties each name
 * to the contexts that allow it and to the function that gives its text; both the list of names
 * and the expansion work from it. ExportWatermarkText fills the values from a recipient and runs
 * the same expansion in the export context.
 */
#include "model/watermark_tokens.h"

#include <array>

#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"
#include "model/timecode.h"

namespace {

using TokenValue = std::string (*)(const WatermarkTokens& tokens);

// `name` must be lower case, since the typed name is lowered before it is compared, and `value`
// must be set, since it is called without a null check.
struct TokenEntry {
    std::string_view name;
    bool viewer;
    bool exported;
    TokenValue value;
};

std::string ShotName(const WatermarkTokens& t) { return ShotNameWithoutVersion(t.shot_source); }

// Without a frame the token becomes empty text, so no misleading 0 appears; the timecode does the
// same.
std::string FrameText(const WatermarkTokens& t) { return t.has_frame ? std::to_string(t.frame) : std::string(); }

std::string TimecodeText(const WatermarkTokens& t) {
    if (!t.has_frame) return {};
    return FormatTimecode(t.frame, t.fps, t.drop_frame);
}

// Looked up in this order; a name not allowed in the requested context is unknown there.
constexpr std::array<TokenEntry, 13> kTokens = {{
    {"recipient", false, true, [](const WatermarkTokens& t) { return t.recipient; }},
    {"user", true, false, [](const WatermarkTokens& t) { return t.user; }},
    {"email", true, false, [](const WatermarkTokens& t) { return t.email; }},
    {"ip", true, false, [](const WatermarkTokens& t) { return t.ip; }},
    {"date", true, true, [](const WatermarkTokens& t) { return t.date; }},
    {"time", true, true, [](const WatermarkTokens& t) { return t.time; }},
    {"clip", false, true, [](const WatermarkTokens& t) { return t.clip; }},
    {"shot", true, false, &ShotName},
    {"version", true, true, [](const WatermarkTokens& t) { return t.version; }},
    {"frame", true, true, &FrameText},
    {"timecode", true, true, &TimecodeText},
    {"session", true, true, [](const WatermarkTokens& t) { return t.session; }},
    {"studio", false, true, [](const WatermarkTokens& t) { return t.studio; }},
}};

// `context` must be exactly one of the two uses. Both flags combined match no entry, unlike in
// WatermarkTokenNamesFor, which accepts a combination.
const TokenEntry* FindToken(std::string_view lowered_name, int32_t context) {
    for (const TokenEntry& entry : kTokens) {
        const bool allowed =
            (context == kWatermarkViewer && entry.viewer) || (context == kWatermarkExport && entry.exported);
        if (allowed && entry.name == lowered_name) return &entry;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> WatermarkTokenNamesFor(int32_t uses) {
    std::vector<std::string> names;
    for (const TokenEntry& entry : kTokens)
        if (((uses & kWatermarkViewer) && entry.viewer) || ((uses & kWatermarkExport) && entry.exported))
            names.emplace_back(entry.name);
    return names;
}

std::string ExpandWatermarkText(std::string_view text, const WatermarkTokens& tokens, int32_t context) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string_view::npos) break;
        out.append(text, pos, open - pos);
        const size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            // An unclosed brace ends the search; the text from that brace on is appended unchanged
            // after the loop.
            pos = open;
            break;
        }
        const size_t next_open = text.find('{', open + 1);
        // Without a further brace next_open is npos, the largest value, and the test fails. In
        // "{a{user}" the part "{a" is kept as text and {user} is then looked up.
        if (next_open < close) {
            // The first brace opens nothing: keep it and start again at the second.
            out.append(text, open, next_open - open);
            pos = next_open;
            continue;
        }
        // Letter case is ignored but spaces are not removed: "{User}" is found, "{ user }" is not.
        const std::string name = ToLowerAscii(text.substr(open + 1, close - open - 1));
        if (const TokenEntry* token = FindToken(name, context)) {
            // The search goes on in `text`, not in `out`, so braces inside an inserted value are
            // not expanded again.
            out += token->value(tokens);
        } else {
            // An unknown name, or one not allowed in this context, stays visible with its braces
            // as typed.
            out.append(text, open, close + 1 - open);
        }
        pos = close + 1;
    }
    if (pos < text.size()) out.append(text, pos, std::string_view::npos);
    // Cleaned at the end so that the inserted values are covered as well as the text.
    return SanitizeUtf8(out);
}

// The user, email, ip and shot source stay unset, as the table does not allow their tokens in an
// export.
std::string ExportWatermarkText(std::string_view text, const WatermarkRecipient& recipient) {
    WatermarkTokens tokens;
    tokens.recipient = recipient.recipient;
    tokens.date = recipient.date;
    tokens.time = recipient.time;
    tokens.clip = recipient.clip;
    tokens.version = recipient.version;
    tokens.session = recipient.session;
    tokens.studio = recipient.studio;
    tokens.has_frame = recipient.has_frame;
    tokens.frame = recipient.frame;
    tokens.fps = recipient.fps;
    tokens.drop_frame = recipient.drop_frame;
    return ExpandWatermarkText(text, tokens, kWatermarkExport);
}

bool WatermarkTextHasClipTokens(std::string_view text) {
    // Avoids making a lowered copy of a text that has no brace at all.
    if (text.find('{') == std::string_view::npos) return false;
    const std::string lowered = ToLowerAscii(text);
    for (const char* token : {"{shot}", "{version}", "{frame}", "{timecode}"})
        if (lowered.find(token) != std::string::npos) return true;
    return false;
}

std::string ShotNameWithoutVersion(std::string_view clip_name) {
    std::size_t pos = 0, length = 0;
    if (!FindVersionToken(clip_name, pos, length)) return std::string(clip_name);
    // Everything from the version token on is dropped, then the separators before it: "sh010_v003"
    // gives "sh010".
    std::string_view shot = clip_name.substr(0, pos);
    while (!shot.empty() && std::string_view("_.- ").find(shot.back()) != std::string_view::npos) shot.remove_suffix(1);
    // A name that consists of the version alone would leave nothing, so the full name is returned
    // instead.
    return std::string(shot.empty() ? clip_name : shot);
}
