#pragma once
// The two questions that finish a drop: "Media Detected" (add the dropped
// files, replace the playlist, or cancel) and "No Media Found" (a dropped
// folder held nothing the player opens). Pure views: they draw from the
// model and report what the user pressed.
#include <cstdint>
#include <string>
#include <vector>

struct MediaDetectedModel {
    std::string files_line;                   // which files came, as DetectedFilesLine gives it
    bool open_request = false;                // files wait for an answer: the popup opens when nothing blocks it
    bool unsupported_notice_waiting = false;  // the "Unsupported Format" notice goes first
    bool replace_confirmation = false;        // show the "clear the playlist?" state
    bool replace_needs_confirmation = false;  // "Replace" asks first (it would clear review work)
    float scale = 1.0f;                       // interface scale
};

enum class MediaDetectedChoice : int32_t { None, AddToPlaylist, Replace, Cancel, ConfirmReplace, Back };

struct MediaDetectedOutput {
    bool opened = false;  // the popup was opened this frame (the request is taken)
    MediaDetectedChoice choice = MediaDetectedChoice::None;
};

// The width of a wide button: at least its minimum times the scale, or its
// text's width plus 44 times the scale when that is wider.
float WideButtonWidth(float minimum, float text_width, float scale);

MediaDetectedOutput DrawMediaDetectedModal(const MediaDetectedModel& model);

// The files a question is about, by name without their folders: "a.mov",
// "a.mov and b.mov", "a.mov, b.mov and 3 more"; empty for none.
std::string DetectedFilesLine(const std::vector<std::string>& paths);

// The boxes below wait under another modal box and come back once it is
// answered (ui/shell/waiting_box.h).

// "Unsupported Format": opens while `lines` (one refused file a line) is not
// empty; "OK" empties `lines`.
void DrawUnsupportedFormatModal(std::string& lines, float scale);

// "No Media Found": opens while `no_media_found` is set; "OK" clears it.
void DrawNoMediaFoundModal(bool& no_media_found, float scale);
