/*
 * Carries a picture from a request on a row to that row's saved attachments, and a thumbnail from
 * its first request to a texture. Both leave as jobs for the note-images thread and come back
 * through the two Apply methods; as rows may move meanwhile, a row is found again by its media
 * path. The methods that change rows hold RowMutex while doing so, but the thumbnail, request and
 * refusal maps take no lock and belong to the interface thread. StateJson reports on all of it.
 */
#include "review/notes/note_pictures_on_rows.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/note_picture_kinds.h"

namespace {

// The negative test comes before the cast, since -1 as uint64_t would be a huge index.
bool PictureRowInRange(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

// The row the picture was meant for: the same index while it shows the same
// media, else the first row of that media; -1 when none is left.
int32_t RowFor(const PlaylistManager& playlist, int32_t row, const std::string& path) {
    // An empty path names no media; without this test it would match the first row whose own path
    // is empty.
    if (path.empty()) return -1;
    // The index goes first so that, with the same media in several rows, the picture stays with
    // the row it was asked for. If row 3 shows other media because two rows above it were removed,
    // the walk below finds the path at row 1.
    if (PictureRowInRange(playlist, row) && playlist.at(static_cast<uint64_t>(row)).path == path) return row;
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (!path.empty() && playlist.at(i).path == path) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

NotePictures::NotePictures(ImageTextureCache::TextureDeleter deleter)
    : thumbnails_(deleter ? ImageTextureCache(std::move(deleter)) : ImageTextureCache()) {}

bool NotePictures::PasteNoteImage(PlaylistManager& playlist, int32_t row) {
    return QueueNoteImageFile(playlist, row, "", kNoteSendPaste);
}

// Stores the row's media path beside its index for RowFor to use when the result arrives. A row
// out of range leaves row_path empty and the job is still submitted. The return value speaks of
// the submission, not of a picture being attached.
bool NotePictures::QueueNoteImageFile(PlaylistManager& playlist, int32_t row, const std::string& path, int32_t kind) {
    NoteSendJob job;
    job.kind = kind;
    job.row = row;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (PictureRowInRange(playlist, row)) job.row_path = playlist.at(static_cast<uint64_t>(row)).path;
    }
    job.first_text = path;
    return SubmitNoteImageJob(std::move(job));
}

// A lost row outranks the refusal from the taking-in, which outranks the duplicate and count tests
// made here. A result with nothing offered returns before last_ or the row's refusal is touched.
AttachmentRefusal NotePictures::ApplyNoteImageAddResult(PlaylistManager& playlist, const NoteSendJobResult& result) {
    if (!result.added.offered) return AttachmentRefusal::kNone;
    AttachmentRefusal refusal = result.added.refusal;
    int32_t row = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        row = RowFor(playlist, result.row, result.row_path);
        if (row < 0) {
            refusal = AttachmentRefusal::kNoShot;
        } else if (refusal == AttachmentRefusal::kNone) {
            std::vector<NoteAttachment>& pictures = playlist.at(static_cast<uint64_t>(row)).attachments.Edit();
            const NoteAttachment& added = result.added.attachment;
            const bool there = std::any_of(pictures.begin(), pictures.end(),
                                           [&](const NoteAttachment& held) { return held.sha256 == added.sha256; });
            // The digest is tested before the count, so a picture already on a full note is
            // reported as kAlreadyThere and not as kTooMany.
            if (there) refusal = AttachmentRefusal::kAlreadyThere;
            else if (pictures.size() >= kMaxNotePictures)
                refusal = AttachmentRefusal::kTooMany;
            else
                pictures.push_back(added);
        }
    }
    last_ = NotePictureOutcome{row, refusal, result.added.attachment.sha256};
    if (refusal == AttachmentRefusal::kNone) {
        refusals_.erase(row);
        PlaylistUnsavedChanges().MarkAll();
        playlist.AutoSave();
    } else if (row >= 0) {
        // A lost shot (-1) has no row to show its text on and is kept in last_ alone.
        refusals_[row] = RowRefusal{result.row_path, AttachmentRefusalMessage(refusal)};
    }
    return refusal;
}

bool NotePictures::RemovePicture(PlaylistManager& playlist, int32_t row, int32_t index) {
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (!PictureRowInRange(playlist, row)) return false;
        std::vector<NoteAttachment>& pictures = playlist.at(static_cast<uint64_t>(row)).attachments.Edit();
        if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return false;
        const std::string sha256 = pictures[static_cast<size_t>(index)].sha256;
        // The digest was read from this list under the same lock, so the search finds an entry and
        // erase is not given end(). With digests A, B, A and index 2, the entry at 0 goes and B, A
        // remain.
        pictures.erase(std::find_if(pictures.begin(), pictures.end(),
                                    [&](const NoteAttachment& held) { return held.sha256 == sha256; }));
    }
    refusals_.erase(row);
    PlaylistUnsavedChanges().MarkAll();
    playlist.AutoSave();
    return true;
}

uint32_t NotePictures::ThumbnailOf(const NoteAttachment& attachment, int64_t frame, int64_t store_generation) {
    // A guest's picture whose bytes have not come from the relay yet has no digest to load by.
    if (!IsAttachmentDigest(attachment.sha256)) return 0;
    auto& entries = thumbnails_.Entries();
    const auto loaded = entries.find(attachment.sha256);
    if (loaded != entries.end() && loaded->second.state == kImageTextureLoaded) {
        loaded->second.last_used_frame = frame;
        return loaded->second.texture;
    }
    const auto asked = asked_.find(attachment.sha256);
    // A request still waiting is not repeated, whatever the generation. A miss recorded at
    // generation 4 returns 0 while the store is at 4 and is asked for again at 5.
    if (asked != asked_.end() && !(asked->second.missing && asked->second.generation != store_generation)) return 0;
    NoteSendJob job;
    job.kind = kNoteSendThumbnail;
    job.attachment = attachment;
    // Recorded before the job is submitted, with both flags cleared, so a retry shows as loading
    // again. A failed submission becomes a miss and waits for the next generation instead of being
    // retried every frame.
    asked_[attachment.sha256] = Asked{false, false, store_generation};
    if (!SubmitNoteImageJob(std::move(job))) asked_[attachment.sha256].missing = true;
    return 0;
}

void NotePictures::ApplyThumbnail(const NoteSendJobResult& result,
                                  const std::function<uint32_t(const NoteSendJobResult&)>& upload) {
    const std::string& sha256 = result.attachment.sha256;
    // The function is tested first because calling an empty std::function throws. Missing pixels,
    // no function and a failed upload all end as texture 0.
    const uint32_t texture = result.pixels.empty() || !upload ? 0 : upload(result);
    if (texture == 0) {
        asked_[sha256].missing = true;
        // Bytes that were found but gave no texture are unreadable; otherwise the picture is
        // simply missing.
        asked_[sha256].unreadable = result.found;
        return;
    }
    ImageTextureEntry& entry = thumbnails_.Entries()[sha256];
    entry.state = kImageTextureLoaded;
    entry.texture = texture;
    // Lets ThumbnailOf ask afresh after Trim has freed the texture. A record left here would look
    // like a request still waiting, and 0 would be returned from then on.
    asked_.erase(sha256);
}

bool NotePictures::ThumbnailReady(const std::string& sha256) const {
    const auto found = thumbnails_.Entries().find(sha256);
    return found != thumbnails_.Entries().end() && found->second.state == kImageTextureLoaded;
}

// Refusals are keyed by index, so the stored path is compared with the row's present one: text for
// row 2 is not shown once other media stands there. No lock is taken here; StateJson calls this
// with RowMutex held.
std::string NotePictures::RowImageRefusalText(const PlaylistManager& playlist, int32_t row) const {
    const auto found = refusals_.find(row);
    if (found == refusals_.end() || !PictureRowInRange(playlist, row) ||
        playlist.at(static_cast<uint64_t>(row)).path != found->second.path)
        return {};
    return found->second.text;
}

const char* NotePictures::TileState(const std::string& sha256) const {
    if (ThumbnailReady(sha256)) return "ready";
    const auto asked = asked_.find(sha256);
    if (asked == asked_.end()) return thumbnails_.Entries().count(sha256) ? "loading" : "not_drawn";
    if (!asked->second.missing) return "loading";
    return asked->second.unreadable ? "unreadable" : "missing";
}

bool NotePictures::MayHoldPicture(const PlaylistItem& item) {
    return !item.attachments.empty() || std::any_of(item.guest_notes.begin(), item.guest_notes.end(),
                                                    [](const GuestNote& note) { return !note.attachments.empty(); });
}

// The returned reference is to picture_rows_, which a later call may rewrite, so finish with it
// before calling again.
const std::vector<uint64_t>& NotePictures::PictureRows(const PlaylistManager& playlist) const {
    const std::vector<PlaylistItem>& items = playlist.rows();
    // A refusal belongs to a row whose path may be written in place: walk them all.
    if (!refusals_.empty()) {
        // Dropping the key forces a new search once the refusals are gone; with an unchanged key,
        // this list of all rows would pass for the filtered one.
        picture_rows_key_.reset();
        picture_rows_.resize(items.size());
        for (uint64_t i = 0; i < items.size(); ++i) picture_rows_[i] = i;
        return picture_rows_;
    }
    const PictureRowsKey key{RowNotePictureWrites().load(std::memory_order_relaxed), RowsChangeKeyOf(playlist)};
    if (picture_rows_key_ == key) return picture_rows_;
    picture_rows_.clear();
    for (uint64_t i = 0; i < items.size(); ++i)
        if (MayHoldPicture(items[i])) picture_rows_.push_back(i);
    picture_rows_key_ = key;
    return picture_rows_;
}

nlohmann::json NotePictures::StateJson(PlaylistManager& playlist) const {
    nlohmann::json rows = nlohmann::json::array();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // One lock for the walk, not two for each of a thousand rows.
        const std::vector<PlaylistItem>& items = playlist.rows();
        for (const uint64_t i : PictureRows(playlist)) {
            const PlaylistItem& item = items[i];
            const std::string refusal =
                refusals_.empty() ? std::string() : RowImageRefusalText(playlist, static_cast<int32_t>(i));
            // Most rows hold no picture: skip them before building anything.
            if (item.attachments.empty() && refusal.empty() &&
                std::none_of(item.guest_notes.begin(), item.guest_notes.end(),
                             [](const GuestNote& note) { return !note.attachments.empty(); }))
                continue;
            nlohmann::json pictures = nlohmann::json::array();
            for (const NoteAttachment& picture : item.attachments)
                pictures.push_back({{"sha256", picture.sha256},
                                    {"name", picture.name},
                                    {"content_type", picture.content_type},
                                    {"bytes", picture.bytes},
                                    {"width", picture.width},
                                    {"height", picture.height},
                                    {"tile", TileState(picture.sha256)}});
            nlohmann::json guest_images = nlohmann::json::array();
            for (const GuestNote& note : item.guest_notes)
                for (const NoteAttachment& picture : note.attachments) {
                    // A guest's picture still on the relay: its bytes have no digest yet.
                    const std::string own = TileState(picture.sha256);
                    // Differs from the row's own pictures in two cases: no valid digest gives
                    // "downloading", and "unreadable" is reported as "loading".
                    const std::string tile = !IsAttachmentDigest(picture.sha256) ? "downloading"
                                             : own == "unreadable"               ? "loading"
                                                                                 : own;
                    guest_images.push_back({{"note_id", note.note_id},
                                            {"relay_id", picture.relay_id},
                                            {"sha256", picture.sha256},
                                            {"bytes", picture.bytes},
                                            {"width", picture.width},
                                            {"height", picture.height},
                                            {"tile", tile}});
                }
            if (pictures.empty() && guest_images.empty() && refusal.empty()) continue;
            rows.push_back(
                {{"row", i}, {"attachments", pictures}, {"guest_images", guest_images}, {"refusal", refusal}});
        }
    }
    // Stays null until ApplyNoteImageAddResult has handled an offered picture.
    nlohmann::json last = nullptr;
    if (last_)
        last = {{"row", last_->row},
                {"code", AttachmentRefusalName(last_->refusal)},
                {"reason", AttachmentRefusalMessage(last_->refusal)},
                {"sha256", last_->sha256}};
    return {{"rows", rows},
            {"last", last},
            {"pending", PendingNoteImageWork()},
            {"textures", thumbnails_.Entries().size()}};
}

NotePictures& TheNotePictures() {
    // Never destroyed: its textures must not be deleted after the window's context is gone.
    static auto* pictures = new NotePictures;
    DOVRANE_MAIN_THREAD_STATIC(pictures);
    return *pictures;
}
