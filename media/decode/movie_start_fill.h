#pragma once
// Reads the first frames of movies that are not on screen (the playlist rows
// beside the current one) into the RAM cache, decoded exactly as the film
// thread would decode them, so that switching to such a row shows its
// pictures at once. One worker thread, "qj-video-cache", fed by a short queue:
// one job per path, at most kMovieFillWaiting waiting (the oldest goes), and a
// path filled a moment ago is not asked again. A job reads only regular files,
// gives up at a read deadline, and stops when the cache reaches
// kMovieFillCacheShare of its limit, when its path comes on screen (the film
// thread takes over) or at shutdown.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/frame_data.h"
#include "model/frame_id.h"

class RAMCache;

inline constexpr size_t kMovieFillWaiting = 8;
inline constexpr double kMovieFillCacheShare = 0.85;
inline constexpr std::chrono::seconds kMovieFillAgainAfter{10};

class MovieStartFill {
public:
    // `on_screen` answers whether a path is shown on a track now; may be empty.
    MovieStartFill(RAMCache& cache, std::function<bool(const std::string& path)> on_screen);
    ~MovieStartFill();
    MovieStartFill(const MovieStartFill&) = delete;
    MovieStartFill& operator=(const MovieStartFill&) = delete;

    void Start(const std::atomic<bool>& running);
    void Stop();  // ends the job in progress and joins

    // Asks for frames 0 .. frames - 1 of the movie. Any thread.
    void Request(const std::string& path, int32_t frames);
    // Runs the next job on the calling thread (the worker, and tests); false when none waits.
    bool FillOne();

    uint64_t FramesFilled() const { return frames_filled_.load(); }
    size_t Waiting() const;

private:
    struct Job {
        std::string path;
        int32_t frames = 0;
    };
    void Run(const std::atomic<bool>& running);
    void Fill(const Job& job);
    bool KeepGoing(const std::string& path) const;

    RAMCache& cache_;
    std::function<bool(const std::string&)> on_screen_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::map<std::string, std::chrono::steady_clock::time_point> asked_;  // when each path was last taken
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> frames_filled_{0};
    std::thread thread_;
};

// The fill the start-up runs, for the preloading; null when none.
void SetMovieStartFill(MovieStartFill* fill);
// Asks the installed fill for the movie's first frames; nothing without one.
void StartVideoCacheFill(const std::string& path, int32_t frames);
// The proxy scale the background fills decode a movie at: its measured one,
// else its tier's.
float VideoFillScaleOf(const std::string& path);
// The frame as the film thread makes it (so the viewer takes it as its own);
// takes `bytes`.
FrameDataPtr VideoFillFrameOf(const FrameID& key, std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                              bool alpha, float scale, uint64_t stamp);
// One more frame put into the cache by a background fill ("video_fill").
void CountVideoFillFrame();

// Frames the fills have put into the cache since start.
uint64_t MovieFillFrames();
