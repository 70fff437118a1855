/*
 * Keeps each track's layer list behind its own mutex and makes the shared record on first use.
 * Comparing and replacing under one lock means that of two workers bringing the same new list, one
 * is told it changed.
 */
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "platform/main_thread.h"

bool TrackPictureFacts::ReplaceLayersIfDifferent(const std::vector<std::string>& layers) {
    std::lock_guard<std::mutex> lock(layers_mutex_);
    if (layers_ == layers) return false;
    layers_ = layers;
    return true;
}

std::vector<std::string> TrackPictureFacts::Layers() const {
    std::lock_guard<std::mutex> lock(layers_mutex_);
    return layers_;
}

DecodeTrackFacts& DecodeTracks() {
    static auto* const facts = new DecodeTrackFacts();
    DOVRANE_MAIN_THREAD_STATIC(facts);
    return *facts;
}
