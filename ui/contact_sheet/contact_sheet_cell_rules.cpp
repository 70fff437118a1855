#include "ui/contact_sheet/contact_sheet_cell_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/pixel_helpers.h"
#include "foundation/sequence_frame_digits.h"

namespace {

// The `%` operator takes the sign of the value, so -1 % 10 is -1; adding the count gives 9.
// `count` must be above 0.
int32_t PositiveModulo(int64_t value, int64_t count) {
    const int64_t m = value % count;
    return static_cast<int32_t>(m < 0 ? m + count : m);
}

void AddOnce(std::vector<int32_t>& frames, int32_t frame) {
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
}

// Spreads out from the wanted frame, ahead before behind. A movie of 300 frames has stride 3, so
// from frame 10 the list runs 10, 13, 7, 16, 4 until the slots are full. Near the ends of a clip
// unusable frames are skipped, and the bound on `k` ends the search even when too few are left.
std::vector<int32_t> ScrubRing(const ContactSheetWantRequest& r) {
    const int32_t s = ContactSheetStripStride(r.count, r.movie);
    std::vector<int32_t> frames;
    auto usable = [&r](int64_t f) { return f >= 0 && (r.count < 1 || f < r.count); };
    frames.push_back(r.wanted);
    for (int32_t k = 1; k <= kContactSheetRingSlots && frames.size() < static_cast<size_t>(kContactSheetRingSlots);
         ++k) {
        for (const int64_t f :
             {static_cast<int64_t>(r.wanted) + int64_t{k} * s, static_cast<int64_t>(r.wanted) - int64_t{k} * s})
            if (usable(f) && frames.size() < static_cast<size_t>(kContactSheetRingSlots))
                AddOnce(frames, static_cast<int32_t>(f));
    }
    return frames;
}

// Gives the frame `i` steps ahead in the direction of play. With `map_to_clip` the steps are
// counted from the playhead and mapped to the clip's own frames at the end; otherwise they start
// at the wanted frame.
int32_t PlayRingFrame(const ContactSheetWantRequest& r, int32_t i) {
    const int32_t d = r.reverse ? -i : i;
    const int32_t centre = r.map_to_clip ? r.playhead : r.wanted;
    int64_t frame = static_cast<int64_t>(centre) + d;
    if (r.last >= r.first) {
        const int64_t length = static_cast<int64_t>(r.last) - r.first + 1;
        // Wraps inside the range from `first` to `last`. For 10 to 19, three steps on from 18 give
        // 10 + (8 + 3) % 10 = 11, and three steps back from 11 give 18. A `last` below `first`
        // means no range, and the frame runs on.
        frame = r.first + PositiveModulo(std::clamp<int64_t>(centre, r.first, r.last) - r.first + d, length);
    }
    const auto clipped = static_cast<int32_t>(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX));
    if (r.map_to_clip) return ContactSheetCellFrameFor(clipped, r.count, r.timing);
    return r.count > 0 ? std::clamp(clipped, 0, r.count - 1) : clipped;
}

}  // namespace

int32_t ContactSheetCellFrameFor(int32_t frame, int32_t count, const ContactSheetClipTiming& timing) {
    if (count < 1) return 0;
    // A clip that is not aligned is shifted by its offset and holds its first or last frame
    // outside its length, whereas an aligned one repeats.
    if (!timing.aligned) return static_cast<int32_t>(std::clamp<int64_t>(int64_t{frame} + timing.offset, 0, count - 1));
    int64_t f = frame;
    if (timing.sheet_rate > 0.0 && timing.clip_rate > 0.0 && std::abs(timing.sheet_rate - timing.clip_rate) > 0.001)
        f = static_cast<int64_t>(
            std::floor(static_cast<double>(frame) * timing.clip_rate / timing.sheet_rate + 0.000001));
    return PositiveModulo(f, count);
}

std::vector<int32_t> ContactSheetWantedFrames(const ContactSheetWantRequest& request) {
    if (request.scrubbing) return ScrubRing(request);
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < kContactSheetRingSlots; ++i) {
        if (i == 0) {
            frames.push_back(request.wanted);
        } else if (!request.playing) {
            // While paused, the following frames are listed with a wrap: from 98 of 100 come 98,
            // 99, 0, 1. AddOnce drops repeats, so a short clip gives fewer frames than there are
            // slots.
            AddOnce(frames,
                    request.count < 1 ? request.wanted : PositiveModulo(int64_t{request.wanted} + i, request.count));
        } else {
            AddOnce(frames, PlayRingFrame(request, i));
        }
    }
    return frames;
}

int32_t ContactSheetStripStride(int32_t count, bool movie) {
    if (!movie || count < 1) return movie ? 3 : 1;
    // A long movie is stepped by a hundredth of its length: 1000 frames give 10, 400 give 4, and
    // 399 still give 3.
    return count / 100 >= 4 ? count / 100 : 3;
}

int32_t SnapToStripStride(int32_t frame, int32_t count, bool movie) {
    if (!movie || count < 1) return frame;
    const int32_t s = ContactSheetStripStride(count, true);
    // Rounds down to a multiple of the stride. Frame 25 in a movie of 10 frames becomes 24, and
    // the loop then steps down to 9.
    int32_t snapped = std::max(0, frame) / s * s;
    while (snapped >= count && snapped > 0) snapped -= s;
    return std::max(0, snapped);
}

int32_t CardHoverFrame(float x, float width, int32_t count) {
    // Written as a negated test so that a width that is not a number also gives frame 0.
    if (count < 1 || !(width > 0.0f)) return 0;
    return ScrubFrameIndex(std::clamp(static_cast<double>(x) / width, 0.0, 1.0), count);
}

int32_t ScrubFrameIndex(double fraction, int32_t count) {
    const double index = std::floor(static_cast<double>(count) * fraction);
    // Covers a negative fraction, a count below 1 and a fraction that is not a number, before the
    // cast, which would be undefined for the last. At the other end, fraction 1 of 100 frames
    // gives 100 and is held to 99.
    if (!(index > 0.0)) return 0;
    return static_cast<int32_t>(std::min(index, static_cast<double>(count - 1)));
}

bool ContactSheetCellForgotten(double asked_at, double latest_ask, bool last_frame_asked, double now) {
    // With `last_frame_asked` the age is taken against the latest ask, not the clock. A cell asked
    // for at 10, with the latest ask at 12 and the time at 60, is 2 old with the flag and 50 old
    // without it.
    return (last_frame_asked ? latest_ask : now) - asked_at > kContactSheetForgetAfter;
}

uint64_t ContactSheetPictureBudget(uint64_t cache_budget_bytes) {
    constexpr uint64_t kLeast = 32ull << 20, kMost = 256ull << 20;
    // An eighth of the cache budget, held between 32 and 256 MiB: 1 GiB gives 128 MiB.
    return std::clamp<uint64_t>(cache_budget_bytes / 8, kLeast, kMost);
}

float ContactSheetCellTier(int32_t width, int32_t height, float fit_scale, float row_tier, uint64_t budget,
                           int32_t cells) {
    if (width < 1 || height < 1) return 0.0f;
    // The row's tier can only lower the scale; at 0 or below it is ignored. Without a budget or
    // cells this value is returned as it is and need not be one of the four steps below.
    const float wanted = row_tier > 0.0f && row_tier < fit_scale ? row_tier : fit_scale;
    if (budget == 0 || cells < 1) return wanted;
    const uint64_t share = budget / static_cast<uint64_t>(cells);
    float tier = 0.125f;
    // Takes the largest step that is not above the wanted scale and fits the cell's share at 48
    // bytes a pixel. With 256 MiB for 16 cells the share is 16 MiB: 1920 x 1080 at 0.5 needs about
    // 24.9 million bytes and fails, while 0.25 needs about 6.2 million and is taken. When none
    // fits, 0.125 is the answer.
    for (const float t : {1.0f, 0.5f, 0.25f, 0.125f}) {
        tier = t;
        if (t > wanted + 0.000001f) continue;
        const uint64_t bytes = static_cast<uint64_t>(ContactSheetTierSide(height, t)) *
                               static_cast<uint64_t>(ContactSheetTierSide(width, t)) * 48u;
        if (bytes <= share) return t;
    }
    return tier;
}

int32_t ContactSheetTierSide(int32_t side, float tier) {
    if (!(tier > 0.0f)) return 0;
    // A very small picture keeps at least one pixel a side, so its size never becomes 0 at a valid
    // tier.
    return std::max(1, static_cast<int32_t>(std::floor(static_cast<double>(side) * tier)));
}

int32_t ContactSheetPoolThreads(int32_t processors, uint64_t memory_bytes, int32_t limit) {
    const int32_t n = processors > 0 ? processors : 4;
    // Half the processors, from 2 to 6 workers; an unknown processor count is taken as 4.
    int32_t workers = std::clamp(n / 2, 2, 6);
    if (memory_bytes != 0) {
        // Counts units of 4 GiB, rounded to the nearest by adding 2 GiB first, so that a machine
        // reporting a little under 16 GiB still counts as 4. At least one worker is left, however
        // small the memory.
        const uint64_t gib4 = (memory_bytes + (1ull << 31)) >> 32;
        workers = std::min<int32_t>(workers, static_cast<int32_t>(std::max<uint64_t>(1, std::min<uint64_t>(gib4, 64))));
    }
    // A limit can only lower the number. A limit of 0 still leaves one worker, and a negative one
    // means no limit.
    if (limit >= 0) workers = std::min(workers, std::max(limit, 1));
    return workers;
}

// Returns the slot, not the frame, whose frame lies the shortest way behind the wanted one, or -1
// when there is none. Slots with a negative frame are skipped.
int32_t NearestRingSlot(const std::vector<int32_t>& slot_frames, int32_t frame, int32_t count) {
    int32_t best = -1;
    int64_t best_distance = 0;
    for (size_t i = 0; i < slot_frames.size(); ++i) {
        const int32_t held = slot_frames[i];
        if (held < 0) continue;
        if (held == frame) return static_cast<int32_t>(i);
        int64_t distance = static_cast<int64_t>(frame) - held;
        // With a known count the distance wraps: for frame 2 of 100, a held 98 is 4 behind and a
        // held 5 is 97 behind, so 98 wins. Without a count, frames ahead of the wanted one are
        // passed over.
        if (count > 0) distance = PositiveModulo(distance, count);
        if (distance <= 0) continue;
        if (best < 0 || distance < best_distance) {
            best = static_cast<int32_t>(i);
            best_distance = distance;
        }
    }
    return best;
}

int32_t NearestRingSlotEitherSide(const std::vector<int32_t>& slot_frames, int32_t frame) {
    int32_t best = -1;
    for (size_t i = 0; i < slot_frames.size(); ++i) {
        const int32_t held = slot_frames[i];
        if (held < 0) continue;
        if (best < 0) {
            best = static_cast<int32_t>(i);
            continue;
        }
        const int64_t d = std::llabs(int64_t{held} - frame);
        const int32_t kept = slot_frames[static_cast<size_t>(best)];
        const int64_t kept_d = std::llabs(int64_t{kept} - frame);
        // On a tie the earlier frame wins, whatever the slot order: for frame 10, a held 7 is
        // preferred to a held 13. There is no wrap here.
        if (d < kept_d || (d == kept_d && held < kept)) best = static_cast<int32_t>(i);
    }
    return best;
}

int32_t FrameNumberInFileName(std::string_view path) {
    // Folders are cut off first, so that digits in a folder's name are not taken for a frame
    // number.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t pos = 0, length = 0;
    if (!FindSequenceFrameDigits(name, pos, length) || length == 0) return -1;
    int64_t number = 0;
    for (size_t i = pos; i < pos + length; ++i) {
        number = number * 10 + (name[i] - '0');
        // Checked after every digit, so the 64-bit sum cannot overflow however long the run of
        // digits is.
        if (number > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(number);
}

// Gives for each file the numbers skipped since the last numbered file before it: 1001, 1002, 1005
// give 0, 0, 2. A name without a number keeps 0 and does not interrupt the count, and a repeated
// or lower number counts as no gap.
std::vector<int32_t> SequenceMissingBefore(const std::vector<std::string>& files) {
    std::vector<int32_t> missing(files.size(), 0);
    int64_t last = -1;
    for (size_t j = 0; j < files.size(); ++j) {
        const int32_t k = FrameNumberInFileName(files[j]);
        if (k < 0) continue;
        if (last >= 0 && last + 1 < k) missing[j] = static_cast<int32_t>(k - last - 1);
        last = k;
    }
    return missing;
}

ContactSheetCardVerdict JudgeContactSheetCard(const ContactSheetCardShown& s) {
    if (s.unreadable) return {kCardUnreadable, 0};
    if (!s.shown) return {s.stalled ? kCardMissing : kCardWaiting, 0};
    // Even the right picture is marked missing when files are absent just before it.
    if (s.shown_frame == s.wanted) return {s.missing_before >= 1 ? kCardMissing : kCardExact, 0};
    const int64_t late = static_cast<int64_t>(s.wanted) - s.shown_frame;
    // The delay wraps with the clip: frame 98 shown when 2 of 100 is wanted is 4 late, not -96.
    return {kCardLate, s.count > 0 ? PositiveModulo(late, s.count) : static_cast<int32_t>(late)};
}

std::string ContactSheetCardMark(ContactSheetFrameState state, int32_t late_by, int32_t file_frame,
                                 int32_t missing_before, int32_t display_frame) {
    switch (state) {
        case kCardLate: return "LATE +" + std::to_string(late_by);
        case kCardMissing:
            if (missing_before >= 1 && file_frame >= 0)
                return "MISSING f" + std::to_string(file_frame - missing_before) + "-" + std::to_string(file_frame - 1);
            return "MISSING";
        case kCardUnreadable:
            if (file_frame >= 0) return "UNREADABLE f" + std::to_string(file_frame);
            return "UNREADABLE " + std::to_string(display_frame);
        // Exact and waiting cards get no text, and CardStateCode reads an empty mark as exact.
        default: return {};
    }
}

const char* PresentedFrameStateName(int32_t state) {
    switch (state) {
        case kCardExact: return "exact";
        case kCardLate: return "late";
        case kCardUnreadable: return "unreadable";
        case kCardWaiting: return "waiting";
        default: return "missing";
    }
}

std::vector<float> ScaleCellPicture(const uint8_t* pixels, std::size_t bytes, int32_t width, int32_t height,
                                    int32_t channels, CellSamples samples, int32_t target_w, int32_t target_h) {
    if (pixels == nullptr || width < 1 || height < 1 || target_w < 1 || target_h < 1 ||
        (channels != 3 && channels != 4))
        return {};
    const std::size_t sample = samples == CellSamples::kFloat ? 4 : samples == CellSamples::kHalf ? 2 : 1;
    const std::size_t stride = sample * static_cast<std::size_t>(channels);
    // Rows are taken as tightly packed, and a buffer too short for the full picture is refused
    // before any pixel is read.
    if (bytes < stride * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return {};
    std::vector<float> out(static_cast<std::size_t>(target_w) * static_cast<std::size_t>(target_h) * 4);
    for (int32_t y = 0; y < target_h; ++y) {
        // Picks the source row under the middle of the target row, in whole numbers; columns work
        // the same way. Going from 8 to 2, the rows are 1 * 8 / 4 = 2 and 3 * 8 / 4 = 6. No
        // neighbours are blended.
        const int64_t sy = std::min<int64_t>((2 * int64_t{y} + 1) * height / (2 * int64_t{target_h}), height - 1);
        for (int32_t x = 0; x < target_w; ++x) {
            const int64_t sx = std::min<int64_t>((2 * int64_t{x} + 1) * width / (2 * int64_t{target_w}), width - 1);
            const uint8_t* p = pixels + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(sx)) *
                                            stride;
            float* o =
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(target_w) + static_cast<std::size_t>(x)) *
                     4];
            for (int32_t c = 0; c < 4; ++c) {
                // The output has four floats a pixel, so a source with three channels gets an
                // opaque fourth. This test comes first because reading a fourth sample would run
                // into the next pixel.
                if (c == 3 && channels == 3) {
                    o[3] = 1.0f;
                } else if (samples == CellSamples::kFloat) {
                    // Copied bytewise because the byte buffer need not be aligned for floats.
                    std::memcpy(&o[c], p + static_cast<std::size_t>(c) * sizeof(float), sizeof(float));
                } else if (samples == CellSamples::kHalf) {
                    uint16_t half = 0;
                    std::memcpy(&half, p + static_cast<std::size_t>(c) * 2, 2);
                    o[c] = HalfToFloat(half);
                } else {
                    o[c] = static_cast<float>(p[c]) / 255.0f;
                }
            }
        }
    }
    return out;
}
