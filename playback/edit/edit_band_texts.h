#pragma once
// The two texts of the edit band: on the left the current row's title, its
// frame number and the playhead's timecode in the edit; on the right the
// edit's whole length as a timecode.
#include <cstdint>
#include <string>

#include "playback/edit/edit_model.h"

// The row on screen as the counter tells it: its prefix, the number of its
// first frame and its own rate (for an edit without one).
struct EditCounterRow {
    int32_t row = -1;          // the current row
    std::string prefix;        // EditCounterPrefix of the current row
    int64_t start_number = 0;  // the number the player shows for frame 0
    double clip_fps = 24.0;    // the rate of the clip on screen

    bool operator==(const EditCounterRow&) const = default;
};

struct EditBandTexts {
    std::string left;   // "<prefix>frame <n> / edit <timecode>"
    std::string right;  // the edit's length as a timecode

    bool operator==(const EditBandTexts&) const = default;
};

// What the counter says of the row before its frame: the label, then the
// version and the file name, each part followed by " · "; the label and the
// version are left out when the file's name holds them as whole words;
// empty when all three are empty.
std::string EditCounterPrefix(const std::string& label, const std::string& version, const std::string& file);

// The timecode written for a position that is not in the edit.
inline constexpr const char* kUnknownEditTimecode = "--:--:--:--";

// Keeps the last texts: the row's part is composed again only when the row
// or the model changed, the frame's part only when the shown frame moved.
class EditCounterCache {
public:
    const EditBandTexts& Get(const EditTimeline& model, const EditCounterRow& row, int32_t shown, int64_t edit_frame);

private:
    bool filled_ = false;
    uint64_t model_revision_ = 0;
    int64_t model_total_ = 0;
    EditCounterRow row_;
    int32_t shown_ = 0;
    int64_t edit_frame_ = -1;
    EditBandTexts texts_;
};
