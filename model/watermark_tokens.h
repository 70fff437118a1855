#pragma once
// The values that fill watermark templates such as "{user} {date} CONFIDENTIAL"
// or "{recipient} {date}", and the expansion of those templates. The same
// expander serves the viewer's watermark and the export watermark; a context
// tells which tokens each may use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum WatermarkContext : int32_t {
    kWatermarkViewer = 1,  // a received shot shown to a guest, or the viewer's own overlay
    kWatermarkExport = 2,
};

// Everything a token may stand for.
struct WatermarkTokens {
    std::string user;
    std::string email;
    std::string ip;
    std::string date;
    std::string time;
    std::string shot_source;  // {shot}: the clip name, cut before its version
    std::string clip;
    std::string version;
    std::string session;
    std::string recipient;
    std::string studio;
    bool has_frame = false;  // {frame} and {timecode} are known
    int32_t frame = 0;
    double fps = 24.0;        // rate for {timecode}
    bool drop_frame = false;  // {timecode} counts drop-frame
};

// What an export fills for its own watermark.
struct WatermarkRecipient {
    std::string recipient;
    std::string date;
    std::string time;
    std::string clip;
    std::string version;
    std::string session;
    std::string studio;
    bool has_frame = false;
    int32_t frame = 0;
    double fps = 24.0;
    bool drop_frame = false;
};

// Replaces each known "{name}" (letters in any case) allowed in the context by
// its value; unknown names, names of the other context and unmatched braces
// stay as written. The result is always well-formed UTF-8, since names and
// clips come from outside.
std::string ExpandWatermarkText(std::string_view text, const WatermarkTokens& tokens, int32_t context);

// The token names whose uses share a bit with `uses` (1 on screen, 2
// export), in table order.
std::vector<std::string> WatermarkTokenNamesFor(int32_t uses);

// Expands in the export context with the recipient's values.
std::string ExportWatermarkText(std::string_view text, const WatermarkRecipient& recipient);

// True when the text names a token of the clip on screen ({shot}, {version},
// {frame} or {timecode}, in any case), so the picture's facts are gathered
// only for a text that prints them.
bool WatermarkTextHasClipTokens(std::string_view text);

// The shot a clip name stands for: the part before its last version token,
// trailing "_", ".", "-" and blanks removed ("sh010_comp_v003" gives
// "sh010_comp"); the whole name when it has no version token or nothing is
// left before it.
std::string ShotNameWithoutVersion(std::string_view clip_name);
