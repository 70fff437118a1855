#pragma once
// The technical check of the clip on screen: a low-priority worker,
// "qj-tech-check", measures the frames the player has already decoded into
// the RAM cache (it never decodes anything) and keeps a small statistics
// record per measured frame; the findings (missing frames of a sequence,
// black, non-finite, broken, clipped and crushed frames) are rebuilt after
// every round that measured something new.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/worker_pool.h"
#include "playback/ab_compare/ab_difference_frame.h"  // TcFrameRead

class RAMCache;

// Bytes a read frame must hold for its size, channels and sample type.
int64_t TcRequiredBytes(const TcFrameRead& frame);

struct FrameCheckStats {
    uint8_t valid = 0;
    float max_luma = 0.0f;
    float white_percent = 0.0f;
    float black_percent = 0.0f;
    int32_t non_finite = 0;
    float cells[64] = {};  // 8 x 8 mean luma, rows from the first picture row
};

// Up to 64 x 64 samples at the centres of equal bands; 16-bit samples are
// read as such (divided by 65535), not as bytes.
FrameCheckStats ComputeFrameCheckStats(const TcFrameRead& frame);

struct TechnicalCheckRequest {
    std::string path;
    int32_t frame_count = 0;
    std::vector<int32_t> frame_numbers;  // of a sequence's files in order; empty for a movie
    int32_t first_number = 0;
};

enum TechnicalCheckKind : int32_t {
    kCheckMissing = 0,
    kCheckBlack = 1,
    kCheckNonFinite = 2,
    kCheckUnlike = 3,
    kCheckClipped = 4,
    kCheckCrushed = 5
};

struct TechnicalCheckLine {
    int32_t kind = 0;
    int32_t first_index = 0;
    int32_t first_number = 0, last_number = 0;
    std::string text;
    bool operator==(const TechnicalCheckLine&) const = default;
};

// The findings: every missing-frames line first, then the runs in frame
// order. At most `kMaxCheckLines` are kept; `omitted` counts the rest.
inline constexpr size_t kMaxCheckLines = 1000;
struct TechnicalCheckLines {
    std::vector<TechnicalCheckLine> lines;
    uint64_t omitted = 0;
    bool operator==(const TechnicalCheckLines&) const = default;
};
TechnicalCheckLines BuildTechnicalCheckLines(const std::map<int32_t, FrameCheckStats>& measured,
                                             const std::vector<int32_t>& frame_numbers, int32_t first_number);
float CellGridDistance(const FrameCheckStats& a, const FrameCheckStats& b);
std::string TechnicalCheckRangeText(int32_t first, int32_t last);

// Records are kept only for measured frames, and never more than this many,
// so a movie that announces an absurd frame count costs nothing up front.
inline constexpr size_t kMaxCheckRecords = 200000;

class TechnicalChecker {
public:
    using Reader = std::function<TcFrameRead(const std::string& path, int32_t frame)>;
    // The frames of a clip a reader could give now, ascending; empty callable:
    // every frame of the request in turn.
    using HeldFrames = std::function<std::vector<int32_t>(const std::string& path)>;

    TechnicalChecker(Reader reader, std::function<void()> notify, std::function<void()> thread_start,
                     HeldFrames held = {});
    ~TechnicalChecker();
    TechnicalChecker(const TechnicalChecker&) = delete;
    TechnicalChecker& operator=(const TechnicalChecker&) = delete;

    void Start(const TechnicalCheckRequest& request);
    void SetPaused(bool paused);
    void Dismiss();
    // Ends the worker (a close step, before the RAM cache goes away); later
    // requests start nothing.
    void Stop();

    struct Snapshot {
        int32_t analysed = 0;
        int32_t frames = 0;
        // Nothing to measure now: every frame measured, the check paused, or
        // its last look at the cache found no frame it had not measured.
        bool idle = true;
        bool dismissed = false;
        uint64_t generation = 0;
        TechnicalCheckLines lines;
    };
    // Copies the lines only when the generation differs from `seen`.
    Snapshot Read(uint64_t seen, bool& changed) const;

private:
    void WorkerLoop(const std::atomic<bool>& stop_asked);
    bool AllMeasured() const;
    bool NextFrame(int32_t& frame);

    Reader reader_;
    std::function<void()> notify_;
    std::function<void()> thread_start_;
    HeldFrames held_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> paused_{false};
    bool waiting_ = true;
    // The last round found nothing new: a paused player's cache holds only
    // part of a clip, and the rounds that look again for the rest should
    // not read as work under way.
    bool caught_up_ = false;
    bool dismissed_ = false;
    int32_t idle_rounds_ = 0;
    uint64_t generation_ = 0;
    TechnicalCheckRequest request_;
    std::map<int32_t, FrameCheckStats> measured_;
    std::set<int32_t> claimed_;
    std::vector<int32_t> round_frames_;
    size_t round_cursor_ = 0;
    int32_t walk_next_ = 0;
    TechnicalCheckLines lines_;
    // Last: its loop goes before the state it reads. Its stop also refuses the later requests.
    WorkerPool worker_;
};

// The process-wide checker over the published RAM cache and layer.
TechnicalChecker& TechnicalCheckInstance();
// What the viewer overlay publishes for the checker's reader each frame.
void PublishTechnicalCheckSource(const RAMCache* cache, int32_t layer);
TcFrameRead ReadFrameForTechnicalCheck(const std::string& path, int32_t frame);
