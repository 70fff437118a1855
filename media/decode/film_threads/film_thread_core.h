#pragma once
// The one core both film threads run: a loop of short turns, each of which
// reads the shared wishes once and does at most one unit of work (open a
// clip, seek, decode one frame, take one frame from the disk cache) or sleeps
// a few milliseconds. Track B's differences come from its FilmTrackPolicy.
//
// Turn order: memory watch, wanted clip and scale, idle or open, catch-up
// seek request, failure back-off, seek on request, decode-ahead window, pause
// rules, end of clip, choice of the next frame, read / drop / publish.
//
// Internal to the film threads (film_thread*.cpp); others use film_thread.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/decode/film_threads/decode_failure_run.h"
#include "media/decode/film_threads/film_thread_rules.h"
#include "model/decode_options.h"
#include "model/frame_data.h"
#include "model/frame_id.h"

class FFmpegDecoder;
class MemoryPool;
class RAMCache;
struct FilmThreadShared;
struct FilmTrackShared;
struct FilmTrackPolicy;

namespace filmthread {

class FilmThreadCore {
public:
    FilmThreadCore(FilmThreadShared& shared, const FilmTrackPolicy& policy, MemoryPool* pool);
    ~FilmThreadCore();
    FilmThreadCore(const FilmThreadCore&) = delete;
    FilmThreadCore& operator=(const FilmThreadCore&) = delete;

    // Runs turns until the run flag is cleared.
    void Run();

private:
    // ---- The turn (film_thread.cpp) ----
    bool Running() const;
    void Turn();
    // Sleeps in short slices that end at shutdown.
    void SleepMs(int32_t ms) const;
    void AfterMemoryRefusal();
    void CountCodecFrames();
    int64_t FrameCount() const;
    RAMCache* Cache() const;
    // The cache holds the frame of the open clip at the scale in use.
    bool IsFilmFrameInRam(int32_t frame) const;
    FrameID KeyOf(int32_t frame) const { return FrameID(key_path_, frame, 0); }
    uint64_t ShownFrameBytes() const;
    void Print(const std::string& line) const;    // standard output, when the track narrates
    void Verbose(const std::string& line) const;  // in a verbose log only, when the track narrates

    // ---- Opening (film_thread_open.cpp) ----
    float DesiredScale(bool movie);
    bool NeedsOpening(float desired) const;
    bool OpenClip(float desired);
    // After an opening at full size for an unmeasured clip: records its measure
    // and sets `desired` and the decoder to the scale it gives; false when a
    // needed reopening fails.
    bool ScaleByTheOpening(float& desired);
    void ReportOpenFailure();
    void AdoptOpenedClip(float desired, bool retiered);
    void ResetOpenClip();
    void PublishClipFigures();
    void ScanDecodedAhead();
    void StoreClipRecordAtOpen();
    void StartWaveform();
    void MarkFirstFrameDelivered(const FrameID& key);

    // ---- Seeking and failures (film_thread_seek.cpp) ----
    void RequestSeek(int32_t frame);
    void RequestCatchUpSeek();
    bool WaitForFailureRetry();  // true: the turn ends
    bool SeekOnRequest();        // true: the turn ends
    bool TrackTargetChanged(const std::string& path, int32_t target) const;
    void NoteSeekLanding(int32_t frame);
    // The failure step after a failed seek or read (or a picture that was
    // not the wanted frame, named by `error`).
    void HandleFilmDecodeFailure(const std::string& error = {});

    // ---- Decoding ahead (film_thread_ahead.cpp) ----
    void ComputeWindow();
    bool ApplyPauseRules();      // true: the turn ends
    bool FillPausedLookAhead();  // true: a frame was picked
    bool ChooseNextFrame();      // true: the turn ends
    bool PassOverHeldFrames();   // true: the turn ends
    bool ReadFromDiskCache();    // true: the turn ends

    // ---- Sharing the clip with its intra fill (film_thread_fill_share.cpp) ----
    bool ClaimOrLeaveToFill();  // true: the turn ends, the frame not decoded here
    int64_t NeededAtMs(int32_t frame, int64_t now_ms) const;
    void PassOver();  // the next frame is not decoded here
    void FinishFillClaim();

    // ---- Reading and publishing (film_thread_read.cpp) ----
    void ReadDropPublish();
    bool SeekBeforeReading();  // true: the turn ends
    void PublishDecodedFrame(int32_t width, int32_t height, int64_t start_ns, bool timed);
    void Post(const FrameDataPtr& frame);

    FilmThreadShared& shared_;
    FilmTrackShared& track_;
    const FilmTrackPolicy& policy_;
    MemoryPool* pool_;
    std::unique_ptr<FFmpegDecoder> decoder_;

    // The open clip.
    std::string current_video_;
    float opened_proxy_scale_ = -1.0f;
    bool opened_hardware_ = false;
    float scale_ = 1.0f;
    std::string memo_path_;  // the desired-scale memo
    float memo_scale_ = -1.0f;
    std::string last_failed_path_;
    bool audio_through_ring_ = false;

    // Where decoding stands.
    int32_t next_frame_to_read_ = 0;
    int32_t reverse_chunk_end_ = -1;
    // The first frame of the last reverse chunk. Its frames were posted but
    // may not be in the cache yet: the next chunk is looked for below them.
    int32_t reverse_chunk_first_ = -1;
    bool seek_first_ = false;
    bool dropping_ = false;
    bool reseek_ = false;
    double average_decode_ms_ = 0.0;
    RecentFrameRing recent_;
    DecodeFailureRun failure_;
    FrameMemoryRefusalRecord refusals_;
    DecodeOptions clip_record_;
    bool clip_record_stored_ = false;
    int32_t last_logged_window_ = -1;
    uint64_t frame_bytes_ = 0;  // one decoded frame of the open clip, as the window counts it
    std::vector<uint8_t> scratch_;
    uint64_t last_codec_frames_ = 0;
    int64_t last_paused_scan_ns_ = 0;
    int32_t fill_claim_ = -1;  // the frame claimed in the fill's table, until it is posted
    float fill_claim_scale_ = 1.0f;
    std::string fill_claim_path_;

    // Read once per turn.
    std::string path_;
    std::string key_path_;
    int32_t playhead_ = 0;  // the playhead clamped to the open clip
    bool playing_ = false;
    bool reverse_ = false;
    int32_t window_ = 60;
};

}  // namespace filmthread
