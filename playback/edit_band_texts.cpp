/*
 * Composes the counter and length texts of the edit band and keeps the last pair. The prefix is
 * made beforehand and handed in with the row; CounterText adds the frame number and the timecodes,
 * and the cache calls it only when a compared input changed.
 */
#include "playback/edit_band_texts.h"

#include <algorithm>
#include <limits>

#include "model/timecode.h"

std::string EditCounterPrefix(const std::string& label, const std::string& version, const std::string& file) {
    // Label "A", version "v2" and file "x.mov" give "A · v2 x.mov · "; the separator at the end is
    // there because the frame text is appended directly.
    const std::string detail = !version.empty() && !file.empty() ? version + " " + file
                               : version.empty()                 ? file
                                                                 : version;
    std::string text = label;
    if (!detail.empty()) text += (label.empty() ? "" : " · ") + detail;
    if (!text.empty()) text += " · ";
    return text;
}

EditBandTexts EditTimeline::CounterText(int32_t shown, int64_t edit_frame, const EditCounterRow& row) const {
    const double rate = RateOfEdit(row.clip_fps);
    // The film has no timecode of its own to say drop frame.
    constexpr bool drop_frame = false;
    // start_number makes the sum 64-bit, so a number past the 32-bit range is held at the limit
    // instead of wrapping.
    const int64_t number = std::clamp<int64_t>(shown + row.start_number, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    EditBandTexts texts;
    texts.left = row.prefix + "frame " + std::to_string(number) + " / edit ";
    texts.left += edit_frame >= 0 ? FormatTimecode(edit_frame, rate, drop_frame) : kUnknownEditTimecode;
    texts.right = FormatTimecode(total, rate, drop_frame);
    return texts;
}

const EditBandTexts& EditCounterCache::Get(const EditTimeline& model, const EditCounterRow& row, int32_t shown,
                                           int64_t edit_frame) {
    // The total is compared too because layouts made by hand share revision 0.
    if (filled_ && model.revision == model_revision_ && model.total == model_total_ && row == row_ && shown == shown_ &&
        edit_frame == edit_frame_)
        return texts_;
    texts_ = model.CounterText(shown, edit_frame, row);
    filled_ = true;
    model_revision_ = model.revision;
    model_total_ = model.total;
    row_ = row;
    shown_ = shown;
    edit_frame_ = edit_frame;
    return texts_;
}
