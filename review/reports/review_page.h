#pragma once
// export.html, the page of a review folder: one block per row with its name,
// decision, notes, note images and every drawn frame as a picture with its
// drawings laid over it as SVG.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "review/reports/review_record.h"

struct ReviewPageInput {
    const std::vector<PlaylistItem>* rows = nullptr;
    // Per row, per note image (TrackerNotePictures order): copied or not.
    std::vector<std::vector<bool>> copied_images;
    std::vector<PictureSlot> slots;
    // Per slot of `slots`: the picture's width and height (1920 by 1080 when
    // it was not made).
    std::vector<std::array<int32_t, 2>> picture_sizes;
};

// " - " authors, " - held N frames", " - proposed by ..." as they apply.
std::string FrameCardLabelSuffix(const std::vector<Stroke>& strokes);

// At most two names joined by ", ", then " +" and the count of the others.
std::string JoinAuthorNames(const std::vector<std::string>& names);

// The SVG overlay of one frame's strokes on a W by H picture.
std::string DrawingsSvg(const std::vector<Stroke>& strokes, int32_t width, int32_t height);

std::string BuildReviewPage(const ReviewPageInput& input);
