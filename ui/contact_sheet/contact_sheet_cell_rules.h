#pragma once
// The arithmetic of the contact sheet's picture cells: which frames a cell
// wants and in what order, the picture size its ring is made at, how a clip's
// frame follows the playhead, which ring picture stands in for a frame, and
// what the card says about the picture it shows. No state, no drawing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kContactSheetRingSlots = 12;

// How a sheet card's frame follows the playhead.
struct ContactSheetClipTiming {
    double sheet_rate = 0.0;  // the current clip's rate
    double clip_rate = 0.0;   // this clip's own rate
    bool aligned = true;      // every clip starts with the playhead and loops
    int32_t offset = 0;       // unaligned: the current clip's first number minus this one's
};

// The frame of a clip of `count` frames beside playhead frame `frame`.
int32_t ContactSheetCellFrameFor(int32_t frame, int32_t count, const ContactSheetClipTiming& timing);

// The frames a cell asks for, most wanted first, at most twelve, none twice.
struct ContactSheetWantRequest {
    int32_t wanted = 0;
    int32_t count = 0;  // the clip's frame count
    bool movie = true;
    bool scrubbing = false;
    bool playing = false;
    bool reverse = false;
    int32_t playhead = 0;
    int32_t first = 0, last = -1;  // the play range; last < first: none
    bool map_to_clip = false;      // sheet cards: ring frames follow the playhead into the clip
    ContactSheetClipTiming timing;
};
std::vector<int32_t> ContactSheetWantedFrames(const ContactSheetWantRequest& request);

// The stride of a movie's strip (and of a scrub ring): count / 100 when that
// is at least 4, else 3; 1 for pictures.
int32_t ContactSheetStripStride(int32_t count, bool movie);
// A movie frame snapped down to its stride, kept below `count`.
int32_t SnapToStripStride(int32_t frame, int32_t count, bool movie);
// The frame under x of a picture `width` wide: x / width clamped to 0..1,
// times count, truncated, clamped to 0..count - 1.
int32_t CardHoverFrame(float x, float width, int32_t count);
// min(count - 1, count x fraction truncated), 0 when that is 0 or less;
// counted in double so that long clips cannot overflow.
int32_t ScrubFrameIndex(double fraction, int32_t count);

// Whether a cell last asked for at `asked_at` is forgotten now. A shown
// sheet asks for its cells at every interface frame it draws, but an idle
// player draws none, so a cell ages only while frames go by without it: its
// age is read against the latest ask of any cell (`latest_ask`, the time of
// the last frame that showed the sheet) while the last frame drawn asked for
// cells, and against `now` once frames are drawn that ask for none.
inline constexpr double kContactSheetForgetAfter = 5.0;
bool ContactSheetCellForgotten(double asked_at, double latest_ask, bool last_frame_asked, double now);

// An eighth of the frame cache's budget, kept within 32 MiB .. 256 MiB.
uint64_t ContactSheetPictureBudget(uint64_t cache_budget_bytes);
// The proxy scale of a cell's ring: 0 while the picture size is unknown;
// otherwise the largest of 1, 1/2, 1/4, 1/8 not above the card's fit scale
// (and the row's own tier) whose twelve RGBA8 pictures fit the cell's share of
// the budget; `budget` 0 means none.
float ContactSheetCellTier(int32_t width, int32_t height, float fit_scale, float row_tier, uint64_t budget,
                           int32_t cells);
// max(1, floor(side * tier)), 0 for tier 0.
int32_t ContactSheetTierSide(int32_t side, float tier);

// Workers: half the processors within 2..6, and no more than one per 4 GiB of
// memory (rounded, at least 1); `memory_bytes` 0 when unknown. A `limit` of 0
// or more caps the count (at least 1); -1 leaves it.
int32_t ContactSheetPoolThreads(int32_t processors, uint64_t memory_bytes, int32_t limit = -1);

// The slot holding `frame`, else the latest picture before it in play order
// (modulo `count` when positive); -1 when no slot holds a frame.
int32_t NearestRingSlot(const std::vector<int32_t>& slot_frames, int32_t frame, int32_t count);
// The slot whose frame is nearest (the smaller frame on equal distance).
int32_t NearestRingSlotEitherSide(const std::vector<int32_t>& slot_frames, int32_t frame);

// The number in a file name's frame digits (after the last '/' or '\'), -1
// when it has none.
int32_t FrameNumberInFileName(std::string_view path);
// For each file of a sorted sequence, how many frame numbers are absent
// between the previous numbered file and it.
std::vector<int32_t> SequenceMissingBefore(const std::vector<std::string>& files);

// What a card shows of its frame.
enum ContactSheetFrameState : int32_t {
    kCardExact = 0,
    kCardLate = 1,
    kCardMissing = 2,
    kCardUnreadable = 3,
    kCardWaiting = 4
};
struct ContactSheetCardShown {
    bool unreadable = false;  // the wanted frame is in the cell's unreadable table
    bool shown = false;       // a picture is drawn
    bool stalled = false;     // nothing could be shown for a long while
    int32_t wanted = 0;
    int32_t shown_frame = -1;
    int32_t missing_before = 0;  // of the picture shown, when it is the wanted frame
    int32_t count = 0;
};
struct ContactSheetCardVerdict {
    ContactSheetFrameState state = kCardWaiting;
    int32_t late_by = 0;
};
ContactSheetCardVerdict JudgeContactSheetCard(const ContactSheetCardShown& shown);
// The card's mark: "LATE +n", "MISSING f<a>-<b>", "MISSING", "UNREADABLE f<n>",
// "UNREADABLE <n>" (`display_frame`, when the file number is unknown) or empty.
std::string ContactSheetCardMark(ContactSheetFrameState state, int32_t late_by, int32_t file_frame,
                                 int32_t missing_before, int32_t display_frame);
// "exact", "late", "missing", "unreadable", "waiting"; anything else "missing".
const char* PresentedFrameStateName(int32_t state);

enum class CellSamples { k8Bit, kHalf, kFloat };

// Nearest-neighbour scaling of an 8-bit, half or float picture of 3 or 4
// channels to w x h float RGBA (alpha 1 for three channels). Empty when the
// source is smaller than its size claims or a size is not positive.
std::vector<float> ScaleCellPicture(const uint8_t* pixels, std::size_t bytes, int32_t width, int32_t height,
                                    int32_t channels, CellSamples samples, int32_t target_w, int32_t target_h);
