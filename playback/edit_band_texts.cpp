#include "playback/edit_band_texts.h"


#include "model/timecode.h"

std::string EditCounterPrefix(const std::string& label, const std::string& version, const std::string& file) {
    const std::string detail = !version.empty() && !file.empty() ? version + " " + file : version.empty() ? file : version;
    std::string text = label;
    if (!detail.empty()) text += (label.empty() ? "" : " · ") + detail;
    if (!text.empty()) text += " · ";
    return text;
}

EditBandTexts EditTimeline::CounterText(const EditBandTextInput& input) const {
    const double rate = RateOfEdit(input.clip_fps);
    // The film has no timecode of its own to say drop frame.
    constexpr bool drop_frame = false;
    EditBandTexts texts;
    texts.left = input.prefix + "frame " + std::to_string(input.displayed_frame) + " / edit ";
    texts.left += input.position >= 0 ? FormatTimecode(input.position, rate, drop_frame) : kUnknownEditTimecode;
    texts.right = FormatTimecode(total, rate, drop_frame);
    return texts;
}

const EditBandTexts& EditCounterCache::Get(const EditTimeline& model, const EditBandTextInput& input) {
    if (filled_ && model.revision == model_revision_ && model.total == model_total_ && input == input_) return texts_;
    texts_ = model.CounterText(input);
    filled_ = true;
    model_revision_ = model.revision;
    model_total_ = model.total;
    input_ = input;
    return texts_;
}
