#include "playback/edit_band_texts.h"

#include "model/timecode.h"
#include "playback/drop_frame_choice.h"

namespace {

constexpr double kFallbackRate = 24.0;

// The edit's rate; an edit without one counts at the clip's rate, else 24.
double TimecodeRate(const EditModel& model, double clip_fps) {
    if (model.fps > 0.0) return model.fps;
    return clip_fps > 0.0 ? clip_fps : kFallbackRate;
}

}  // namespace

EditBandTexts EditModel::BandTexts(const EditBandTextInput& input) const {
    const double rate = TimecodeRate(*this, input.clip_fps);
    // The film has no clip of its own, so only the preference chooses drop frame.
    const bool drop_frame = DropFrameChoice(rate, -1, input.drop_frame_preference);
    EditBandTexts texts;
    if (!input.row_title.empty()) texts.left = input.row_title + " · ";
    texts.left += "frame " + std::to_string(input.displayed_frame) + " / edit ";
    texts.left += input.position >= 0 ? FormatTimecode(input.position, rate, drop_frame) : kUnknownEditTimecode;
    texts.right = FormatTimecode(total, rate, drop_frame);
    return texts;
}

const EditBandTexts& EditBandTextCache::Get(const EditModel& model, const EditBandTextInput& input) {
    if (filled_ && model.revision == model_revision_ && model.total == model_total_ && input == input_) return texts_;
    texts_ = model.BandTexts(input);
    filled_ = true;
    model_revision_ = model.revision;
    model_total_ = model.total;
    input_ = input;
    return texts_;
}
