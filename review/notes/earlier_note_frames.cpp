/*
 * Gathers the picture frames of cards written on versions older than the one shown, sorted and
 * without repeats.
 */
#include "review/notes/earlier_note_frames.h"

#include <algorithm>

#include "ui/toolkit/shared_helpers.h"

namespace earlier_notes {

std::vector<int32_t> EarlierNoteFrames(const std::vector<EarlierCard>& cards, const std::string& version_label,
                                       const std::set<std::string>& left_out) {
    std::vector<int32_t> frames;
    const int32_t shown = VersionNumberOf(version_label);
    if (shown < 0) return frames;
    for (const EarlierCard& card : cards) {
        const int32_t version = VersionNumberOf(card.version);
        // A card without a version number is skipped, not taken as old. With "v3" shown, a "v2"
        // card counts and a "v3" card does not.
        if (version < 0 || version >= shown || left_out.count(card.id) != 0) continue;
        for (const EarlierThumbnail& picture : card.thumbnails)
            if (picture.has_frame) frames.push_back(picture.frame);
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

}  // namespace earlier_notes
