/*
 * Moves note pictures between this player and the relay: the host's own go up, the note-takers'
 * come down. The main thread checks the session, marks the picture as asked and posts a job
 * holding copies to one worker; the job makes the network call and leaves an UploadResult.
 * TakeNoteRelayResults applies the results to the session record, which the main thread alone
 * touches, so that record needs no lock. ApplyDownloadedNoteImages then gives fetched paths and
 * relay ids to the playlist's notes. Results carry their session id, and those of another session
 * are dropped.
 */
#include "app/session/relay/note_picture_relay.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/session/relay/online_review_address.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "platform/main_thread.h"
#include "review/notes/note_picture_kinds.h"
#include "foundation/debug_log.h"
#include "platform/worker_pool.h"
#include "foundation/url_helpers.h"
#include "model/note_attachment.h"
#include "net/httplib_transport.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "online/relay/relay_requests.h"
#include "online/review/online_review.h"
#include "review/note_attachment_store.h"
#include "review/notes/note_relay.h"
#include "session/session_codes.h"

namespace {

using nlohmann::json;

// Outcome of one job. The key is the session id it was posted under; fetched_key tells a fetch
// from an upload, so a failed fetch has to carry it too.
struct UploadResult {
    std::string key, sha256, id, error;
    std::string fetched_key, fetched_path;  // a fetched picture (empty for an upload)
};

// One worker for the relay's picture calls, its thread running only while
// calls wait; results wait for the main thread.
class NoteRelayWorker {
public:
    void Post(std::function<UploadResult()> job) {
        worker_.Queue([this, job = std::move(job)] {
            // The job runs before the lock is taken, so a slow call does not hold up Take on the
            // main thread.
            UploadResult result = job();
            std::lock_guard lock(mu_);
            results_.push_back(std::move(result));
        });
    }
    std::deque<UploadResult> Take() {
        std::lock_guard lock(mu_);
        // Empties the queue in one step; the caller works through the results without holding the
        // lock.
        return std::exchange(results_, {});
    }
    void Stop(std::chrono::milliseconds deadline) {
        if (worker_.Close(deadline)) return;
        WriteInfoLog("[Session] note images: a relay call still running at the close is left behind");
        worker_.Detach();
    }

private:
    std::mutex mu_;
    std::deque<UploadResult> results_;
    WorkerPool worker_{{.thread_name = "qj-note-relay"}};
};

NoteRelayWorker& Worker() {
    // Never destroyed: a call left behind at the close may still post its result.
    static NoteRelayWorker* worker = new NoteRelayWorker();
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return *worker;
}

SessionNoteImageState& State() {
    static SessionNoteImageState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

UploadResult FetchGuestImageJob(NoteImage reference, NoteRelayTarget target, std::string key, std::string fetched_key) {
    UploadResult result{key, reference.sha256, "", "", std::move(fetched_key), ""};
    HttpTransportConfig config;
    config.base_url = target.base;
    config.connect_timeout_s = 10;
    config.read_timeout_s = config.write_timeout_s = 60;
    // A relay on this computer is reached without a proxy.
    if (IsLoopbackUrl(target.base)) config.proxy = "direct";
    std::string error;
    auto transport = MakeHttplibTransport(config, &error);
    if (!transport) {
        result.error = "network";
        return result;
    }
    NoteAttachment stored;
    result.error =
        FetchNoteImage(*transport, target.session_id, target.token, reference, TheNoteAttachmentStore(), stored);
    if (result.error.empty()) result.fetched_path = stored.local_path;
    return result;
}

void NoteRelayLog(SessionNoteImageState& state, const std::string& text) {
    // With a budget of 8, the eighth line brings it to 0 and carries the closing remark; the ninth
    // returns here.
    if (state.log_budget <= 0) return;
    --state.log_budget;
    WriteInfoLog("[Session] note images: " + text + (state.log_budget == 0 ? " (further lines not logged)" : ""));
}

UploadResult UploadNoteImageJob(NoteAttachment picture, NoteRelayTarget target, std::string key) {
    UploadResult result{key, picture.sha256, "", ""};
    std::string bytes;
    // The bytes are read again and compared with the note's record before sending; an empty,
    // unreadable or mismatched picture ends as not_found with no request made.
    if (picture.bytes < 1 || !TheNoteAttachmentStore().ReadPicture(picture, bytes) ||
        !NoteAttachmentMatchesBytes(bytes, picture)) {
        result.error = "not_found";
        return result;
    }
    const HttpResponse response = SendNoteImageRequest(
        target.base,
        MakeNoteImageUploadRequest(target.session_id, std::move(bytes), picture.content_type, target.token));
    const UploadAnswer answer = ReadNoteImageUploadReply(response.status, response.body, picture);
    result.id = answer.id;
    result.error = answer.error;
    return result;
}

void UploadNoteImageDone(SessionNoteImageState& state, const UploadResult& result) {
    // Keyed by digest, so equal pictures in several notes share one id. After a refusal the digest
    // stays in uploads_asked, and the picture is not sent again in this session.
    if (!result.id.empty()) state.uploaded[result.sha256] = result.id;
    else
        NoteRelayLog(state, "an upload refused (" + result.error + ")");
}

void FetchGuestImageDone(SessionNoteImageState& state, const UploadResult& result) {
    if (!result.error.empty() || result.fetched_path.empty()) {
        NoteRelayLog(state, "a note-taker's image not taken (" + result.error + ")");
        return;
    }
    state.downloaded[result.fetched_key] = result.fetched_path;
    state.playlist_mark = -1;  // the notes that name it get it on the next pass
}

}  // namespace

SessionNoteImageState& SessionNoteImageStateFor(const std::string& session_id) {
    SessionNoteImageState& state = State();
    // The single record is overwritten in place: references to it stay valid, but the earlier
    // uploads, ids and asked sets are gone, and playlist_mark is back at -1.
    if (state.key != session_id) state = SessionNoteImageState{session_id};
    return state;
}

bool RelayOffersAttachments(const json& message) {
    if (!message.is_object()) return false;
    const auto features = message.find("features");
    if (features == message.end() || !features->is_array()) return false;
    for (const json& feature : *features)
        if (feature.is_string() && feature.get<std::string>() == "attachments") return true;
    return false;
}

void NoteRelayReadRelayInfo(const json& message, const SessionState& session) {
    SessionNoteImageState& state = SessionNoteImageStateFor(session.local.session_id);
    const bool offered = RelayOffersAttachments(message);
    if (offered && !state.features) WriteInfoLog("[Session] the relay keeps images attached to notes");
    // Follows the latest message: one without the feature turns the relay calls off again.
    state.features = offered;
}

bool NoteRelayReady(const SessionState& session, NoteRelayTarget* target) {
    const SessionNoteImageState& state = SessionNoteImageStateFor(session.local.session_id);
    if (!state.features || !HostsOnlineReview(session)) return false;
    // The host of an online review reaches its relay through the review's
    // client, also when it joined the room by address rather than from the
    // window; the calls carry the join token of its own session address.
    if (target != nullptr)
        *target = {OnlineReviewHost().RelayBase(), LinkTParamExact(OnlineReviewSessionAddress()),
                   session.local.session_id};
    return true;
}

std::string NoteRelayIdOf(const SessionState& session, const NoteAttachment& picture) {
    NoteRelayTarget target;
    if (!NoteRelayReady(session, &target)) return "";
    SessionNoteImageState& state = SessionNoteImageStateFor(session.local.session_id);
    if (const auto known = state.uploaded.find(picture.sha256); known != state.uploaded.end()) return known->second;
    // The type is tested first, so a picture the relay does not carry is not marked as asked. The
    // insert reports false for a digest already there, so a second call while the upload is
    // running posts nothing.
    if (!RelayCarriesType(picture.content_type) || !state.uploads_asked.insert(picture.sha256).second) return "";
    // The job gets copies, because the caller's picture and the session record may change while it
    // waits.
    Worker().Post([picture, target, key = state.key] { return UploadNoteImageJob(picture, target, key); });
    return "";
}

bool NoteRelayAskDownload(SessionNoteImageState& state, const std::string& attachment_id) {
    // Asked ids are kept even when the fetch fails, so each one is tried once in a session.
    if (state.downloads_asked.count(attachment_id) != 0) return false;
    // Note-takers announce ids at will: a session asks for a bounded number.
    if (state.downloads_asked.size() >= kMostNoteDownloadsPerSession) {
        if (!state.download_cap_logged) {
            state.download_cap_logged = true;
            WriteInfoLog("[Session] note images: 4096 downloads asked in this session; no more are fetched");
        }
        return false;
    }
    state.downloads_asked.insert(attachment_id);
    return true;
}

void TakeNoteRelayResults() {
    for (const UploadResult& result : Worker().Take()) {
        // Takes the record as it stands instead of looking it up by session id, so applying
        // results cannot reset it.
        SessionNoteImageState& state = State();
        if (state.key != result.key) continue;  // the session changed meanwhile
        if (result.fetched_key.empty()) UploadNoteImageDone(state, result);
        else
            FetchGuestImageDone(state, result);
    }
}

void StopNoteRelayCalls(std::chrono::milliseconds deadline) { Worker().Stop(deadline); }

void NoteRelayFetchGuestImages(const SessionState& session, PlaylistManager& playlist, int32_t row,
                               const GuestNotes::Incoming& note) {
    NoteRelayTarget target;
    if (note.attachments.empty() || !NoteRelayReady(session, &target)) return;
    SessionNoteImageState& state = SessionNoteImageStateFor(session.local.session_id);
    {
        std::lock_guard lock(playlist.RowMutex);
        // A row that is negative or past the end means no ids are remembered, but the pictures are
        // still fetched.
        if (row >= 0 && static_cast<uint64_t>(row) < playlist.size())
            RememberGuestImageIds(playlist.at(static_cast<uint64_t>(row)).guest_notes, state.guest_picture_ids);
    }
    std::map<std::string, int32_t> seen;
    for (const NoteImage& image : note.attachments) {
        // Counts repeats of one picture within the note: digests X, Y, X get 0, 0, 1, which gives
        // the second X a number of its own. Counting before the checks keeps the numbers the same
        // when an image is skipped.
        const int32_t n = seen[image.sha256]++;
        if (!IsAttachmentDigest(image.sha256) || !NoteRelayAskDownload(state, image.attachment_id)) continue;
        Worker().Post([image, target, key = state.key, fetched = FetchedPictureKey(note.note_id, image.sha256, n)] {
            return FetchGuestImageJob(image, target, key, fetched);
        });
    }
}

void ApplyDownloadedNoteImages(PlaylistManager& playlist) {
    SessionNoteImageState& state = State();
    if (state.downloaded.empty() && state.guest_picture_ids.empty()) return;
    // A change count of 12 and a generation of 3 give 15; while both stand still the pass is
    // skipped. A finished fetch sets the mark to -1 so that its path reaches the notes although
    // the playlist itself has not changed.
    const auto stamp = static_cast<int64_t>(PlaylistUnsavedChanges().change_count) + playlist.generation.load();
    if (stamp == state.playlist_mark) return;
    bool changed = false;
    {
        std::lock_guard lock(playlist.RowMutex);
        state.playlist_mark = stamp;
        for (uint64_t row = 0; row < playlist.size(); ++row) {
            std::vector<GuestNote>& notes = playlist.at(row).guest_notes.Edit();
            RestoreGuestImageIds(notes, state.guest_picture_ids, changed);
            FillGuestNoteImagePaths(notes, state.downloaded, changed);
        }
    }
    if (changed) ++PlaylistUnsavedChanges().row_change_count;  // the note cards draw the pictures now
}

json NoteRelayStateJson() {
    const SessionNoteImageState& state = State();
    // An asked upload missing from the uploaded ones is still on its way or was refused.
    return {{"features", state.features},
            {"uploaded", state.uploaded.size()},
            {"uploads_asked", state.uploads_asked.size()},
            {"downloads_asked", state.downloads_asked.size()}};
}
