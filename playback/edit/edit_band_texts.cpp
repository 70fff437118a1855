/*
 * Composes the texts of the edit band and keeps the last pair. EditCounterPrefix joins the names
 * without saying one twice, CounterText puts the frame number and timecodes after that prefix, and
 * EditCounterCache calls CounterText again only when something it was given differs.
 */
#include "playback/edit/edit_band_texts.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <limits>

#include "model/timecode.h"

namespace {

bool IsNameBreak(char c) { return c == '_' || c == '.' || c == '-' || c == ' ' || c == '/'; }

// Whether `part` stands in `name` as whole words ("v001" in
// "sq010_sh010_comp_v001", not in "v0012"), letters of any case.
bool NameHoldsPart(std::string_view name, std::string_view part) {
    if (part.empty() || part.size() > name.size()) return false;
    const auto same = [](char a, char b) {
        // The casts are needed because tolower is undefined for negative char values, which bytes
        // outside ASCII can have.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Tries each start that follows a break or begins the name. "v001" is not found in "v0012"
    // because the match would end before a "2", which is no break.
    for (std::size_t at = 0; at + part.size() <= name.size(); ++at) {
        if (at > 0 && !IsNameBreak(name[at - 1])) continue;
        const std::size_t end = at + part.size();
        if (end < name.size() && !IsNameBreak(name[end])) continue;
        if (std::equal(part.begin(), part.end(), name.begin() + static_cast<std::ptrdiff_t>(at), same)) return true;
    }
    return false;
}

}  // namespace

std::string EditCounterPrefix(const std::string& label, const std::string& version, const std::string& file) {
    // A file named after its shot and version says them already: each is said once.
    const std::string shown_label = NameHoldsPart(file, label) ? std::string() : label;
    const std::string shown_version = NameHoldsPart(file, version) ? std::string() : version;
    // For the label "sh010", version "v002" and file "sh010_comp", the label is dropped and the
    // version kept, giving "v002 sh010_comp" and the separator. With no file, the version stands
    // alone.
    const std::string detail = !shown_version.empty() && !file.empty() ? shown_version + " " + file
                               : shown_version.empty()                 ? file
                                                                       : shown_version;
    std::string text = shown_label;
    if (!detail.empty()) text += (shown_label.empty() ? "" : " · ") + detail;
    // Added only after some text, so that empty names leave no stray separator before the frame
    // number.
    if (!text.empty()) text += " · ";
    return text;
}

EditBandTexts EditTimeline::CounterText(int32_t shown, int64_t edit_frame, const EditCounterRow& row) const {
    const double rate = RateOfEdit(row.clip_fps);
    // The film has no timecode of its own to say drop frame.
    constexpr bool drop_frame = false;
    // The sum is held within the 32-bit range; frame 0 with a start number of 1001 is shown as
    // 1001.
    const int64_t number = std::clamp<int64_t>(shown + row.start_number, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    EditBandTexts texts;
    texts.left = row.prefix + "frame " + std::to_string(number) + " / edit ";
    // A negative edit frame means the playhead is not in the edit, so a placeholder takes the
    // place of the timecode.
    texts.left += edit_frame >= 0 ? FormatTimecode(edit_frame, rate, drop_frame) : kUnknownEditTimecode;
    texts.right = FormatTimecode(total, rate, drop_frame);
    return texts;
}

const EditBandTexts& EditCounterCache::Get(const EditTimeline& model, const EditCounterRow& row, int32_t shown,
                                           int64_t edit_frame) {
    // The flag makes the first call compose the texts even if its arguments equal the members'
    // initial values. Anything new that CounterText comes to depend on must be compared here too,
    // or old texts stay on screen.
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
