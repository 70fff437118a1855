/*
 * Keeps one load record for the whole process, built on the first TrackLoads call. The awaited
 * path is copied out and replaced under its own mutex, while the picture flags are atomics stored
 * one after another.
 */
#include "app/shared_state/track_load_state.h"

#include "model/decode_options.h"

void TrackPictureFlags::Clear() {
    has_alpha.store(false);
    multi_layer.store(false);
    precise_source.store(false);
}

void TrackPictureFlags::TakeFrom(const DecodeOptions& record) {
    has_alpha.store(record.has_alpha);
    multi_layer.store(record.multi_layer);
    precise_source.store(record.precise_source);
}

std::string TrackLoadState::AwaitedFirstFramePath() const {
    std::lock_guard<std::mutex> lock(awaited_mutex_);
    return awaited_first_frame_path_;
}

void TrackLoadState::SetAwaitedFirstFramePath(std::string path) {
    std::lock_guard<std::mutex> lock(awaited_mutex_);
    awaited_first_frame_path_ = std::move(path);
}

TrackLoadState& TrackLoads() {
    static TrackLoadState state;
    return state;
}
