/*
 * Takes a media answer from check to reply. An incomplete answer, or one for a version the board
 * does not hold, is refused before the pending requests are touched. Otherwise the version's
 * pending entry is judged and erased, and the version is played only when the answer has no error,
 * the request is recent enough and its track still shows the recorded path.
 */
#include "versions/media_ready_answer.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "versions/pending_version_requests.h"

namespace {

using nlohmann::json;

enum class Outcome { NotPending, Expired, SameView, ViewChanged };

}  // namespace

MediaReady MediaReadyOf(std::string version_id, std::string path, std::string error) {
    MediaReady ready{std::move(version_id), std::move(path), std::move(error)};
    ready.complete = !ready.version_id.empty() && (!ready.path.empty() || !ready.error.empty());
    return ready;
}

json AnswerMediaReady(const MediaReady& ready, PendingMediaRequests& pending, const MediaReadyHandlers& handlers) {
    constexpr const char* kCommand = "media-ready";
    if (!ready.complete) return CommandRefusalObject(kCommand, "version_id, and a path or an error, are needed");
    std::string label;
    if (!handlers.note_version_media(ready, label))
        return CommandRefusalObject(kCommand, "no version " + ready.version_id + " on the Version Board");
    Outcome outcome = Outcome::NotPending;
    int32_t track = 0;
    if (const auto entry = pending.requests.find(ready.version_id); entry != pending.requests.end()) {
        track = entry->second.track;
        const std::string shown = handlers.current_track_path(track);
        // The limit itself still counts: asked at 1400 and answered at 5000 is 3600 seconds and
        // not expired, while 5001 is.
        const bool expired = handlers.clock() - entry->second.time > kLongestMediaWaitSeconds;
        outcome = expired ? Outcome::Expired : shown == entry->second.path ? Outcome::SameView : Outcome::ViewChanged;
        // Erased before play runs, so an entry recorded under the same id during that call is
        // kept. An answer with an error uses up the entry too.
        pending.requests.erase(entry);
        ++pending.changes;
    }
    if (!ready.error.empty()) {
        handlers.notice(label + " could not be downloaded: " + ready.error);
        return CommandOkObject(kCommand, {{"played", false}});
    }
    bool played = false;
    if (outcome == Outcome::SameView) {
        // The playing state is switched on ahead of play, for track 0 alone, and taken back when
        // play returns false.
        if (track == 0) handlers.set_playing(true);
        bool asked_again = false;
        played = handlers.play(ready.version_id, track, asked_again);
        if (!played && track == 0) handlers.set_playing(false);
    }
    json reply = {{"played", played}};
    if (outcome == Outcome::SameView) reply["track"] = track == 1 ? "B" : "A";
    if (outcome == Outcome::ViewChanged) reply["view_kept"] = true;
    handlers.notice(played ? label + " is here" : label + " is on this computer now");
    return CommandOkObject(kCommand, reply);
}
