#pragma once
// The two texts of the edit band: on the left the current row's title, its
// frame number and the playhead's timecode in the edit; on the right the
// edit's whole length as a timecode.
#include <cstdint>
#include <string>

#include "playback/edit_model.h"

struct EditBandTextInput {
    int32_t row = -1;              // the current row
    std::string prefix;            // EditCounterPrefix of the current row
    int32_t current_frame = 0;     // the current frame within the row
    int32_t displayed_frame = 0;   // the number the player shows for that frame
    int64_t position = -1;         // the playhead's edit position; -1 when not in the edit
    int64_t cache_generation = 0;
    double clip_fps = 24.0;        // the rate of the clip on screen

    bool operator==(const EditBandTextInput&) const = default;
};

struct EditBandTexts {
    std::string left;   // "<title> · frame <n> / edit <timecode>"
    std::string right;  // the edit's length as a timecode

    bool operator==(const EditBandTexts&) const = default;
};

// What the counter says of the row before its frame: the label, then the
// version and the file name, each part followed by " · "; empty when all
// three are empty.
std::string EditCounterPrefix(const std::string& label, const std::string& version, const std::string& file);

// The timecode written for a position that is not in the edit.
inline constexpr const char* kUnknownEditTimecode = "--:--:--:--";

// Keeps the last texts and composes them again only when the model or an
// input changed.
class EditCounterCache {
public:
    const EditBandTexts& Get(const EditTimeline& model, const EditBandTextInput& input);

private:
    bool filled_ = false;
    uint64_t model_revision_ = 0;
    int64_t model_total_ = 0;
    EditBandTextInput input_;
    EditBandTexts texts_;
};
