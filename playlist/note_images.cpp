/*
 * Ties the pictures attached to notes to files in a folder beside the playlist file. Saving walks
 * the document and writes into each attachment a "file" name made from its digest and type;
 * loading walks it the same way and gathers, for each digest, the paths where the picture may lie.
 * Both sides build names with AttachmentsFolderBeside and NoteImageFileName, so a change to either
 * also changes where copies of playlists saved earlier are looked for. OfferNoteImagePaths and
 * HandNoteImagesBeside pass work to the installed hooks, each hook slot having its own mutex.
 */
#include "playlist/note_images.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "model/note_json.h"
#include "model/note_picture_kinds.h"
#include "platform/main_thread.h"
#include "playlist/document_paths.h"

using nlohmann::json;

namespace {

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Applies `visit` to every attachments array of the document's rows and kept
// notes, guest notes included.
template <typename Json, typename Visit>
void ForEachEntry(Json& document, Visit visit) {
    if (!document.is_object()) return;
    for (const char* key : {"playlist", "clip_annotations"}) {
        auto found = document.find(key);
        if (found == document.end() || !found->is_array()) continue;
        for (auto& entry : *found) visit(entry);
    }
}

// Json is deduced as const or not, so saving and loading share this walk: the entry's own list
// first, then that of each guest note. An entry without attachments still has its guests visited;
// notes nested inside a guest are not followed.
template <typename Json, typename Visit>
void ForEachAttachmentList(Json& entry, Visit visit) {
    if (!entry.is_object()) return;
    auto attachments = entry.find("attachments");
    if (attachments != entry.end() && attachments->is_array()) visit(*attachments);
    auto guests = entry.find("guest_notes");
    if (guests == entry.end() || !guests->is_array()) return;
    for (auto& guest : *guests) {
        if (!guest.is_object()) continue;
        auto guest_attachments = guest.find("attachments");
        if (guest_attachments != guest.end() && guest_attachments->is_array()) visit(*guest_attachments);
    }
}

}  // namespace

std::string AttachmentsFolderBeside(std::string_view playlist_path) {
    const size_t slash = playlist_path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? playlist_path : playlist_path.substr(slash + 1));
    const size_t dot = name.rfind('.');
    // "show.v2.json" gives "show.v2_attachments"; the dot > 0 test keeps a name such as ".json"
    // whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    // Reached when the path is empty or ends in a slash.
    if (name.empty()) name = "playlist";
    return name + "_attachments";
}

std::string NoteImageFileName(std::string_view sha256, std::string_view content_type) {
    const NotePictureKind* kind = NotePictureKindOfMime(content_type);
    return std::string(sha256) + std::string(kind != nullptr ? kind->extension : "");
}

void SetAttachmentFiles(json& document, const std::string& playlist_path) {
    const std::string folder = AttachmentsFolderBeside(playlist_path);
    ForEachEntry(document, [&](json& entry) { SetEntryNoteImageFiles(entry, folder); });
}

void SetEntryNoteImageFiles(json& entry, const std::string& images_folder) {
    ForEachAttachmentList(entry, [&](json& list) { SetAttachmentListFiles(list, images_folder); });
}

void SetAttachmentListFiles(json& attachments, const std::string& images_folder) {
    if (!attachments.is_array()) return;
    for (json& attachment : attachments) {
        if (!attachment.is_object()) continue;
        auto sha = attachment.find("sha256");
        auto type = attachment.find("content_type");
        if (sha == attachment.end() || type == attachment.end() || !sha->is_string() || !type->is_string()) continue;
        // Replaces any "file" already there. The name is relative to the playlist's folder, so the
        // document and its images can move together.
        attachment["file"] = images_folder + "/" + NoteImageFileName(sha->get<std::string>(), type->get<std::string>());
    }
}

std::vector<NoteImageCandidates> CollectNoteImageFiles(const json& document, const std::string& playlist_path) {
    std::vector<NoteImageCandidates> images;
    ForEachEntry(document, [&](const json& entry) { CollectEntryNoteImages(entry, playlist_path, images); });
    return images;
}

void CollectEntryNoteImages(const json& entry, const std::string& playlist_path,
                            std::vector<NoteImageCandidates>& images) {
    ForEachAttachmentList(entry, [&](const json& list) { CollectAttachmentListFiles(list, playlist_path, images); });
}

void CollectAttachmentListFiles(const json& attachments, const std::string& playlist_path,
                                std::vector<NoteImageCandidates>& images) {
    for (const NoteAttachment& attachment : ReadNoteAttachments(attachments)) {
        // The list is shared across the whole walk, so the first attachment met with a digest
        // settles its paths; a later one with the same digest adds none.
        const bool known = std::any_of(images.begin(), images.end(), [&](const NoteImageCandidates& image) {
            return image.sha256 == attachment.sha256;
        });
        if (!known) images.push_back({attachment.sha256, NoteImageCandidatePaths(attachment, playlist_path)});
    }
}

std::vector<std::string> NoteImageCandidatePaths(const NoteAttachment& attachment, const std::string& playlist_path) {
    std::vector<std::string> paths;
    // Without a playlist path there is no folder to look beside.
    if (playlist_path.empty()) return paths;
    const std::string folder = FolderOfPath(playlist_path, true);
    // A "file" from the document is only a name inside the playlist's folder;
    // one that is absolute or climbs out with ".." is never used.
    if (IsSafeAttachmentFile(attachment.file)) paths.push_back(WithSlashes(JoinFolderPath(folder, attachment.file)));
    const std::string beside =
        WithSlashes(JoinFolderPath(JoinFolderPath(folder, AttachmentsFolderBeside(playlist_path)),
                                   NoteImageFileName(attachment.sha256, attachment.content_type)));
    // Both paths went through WithSlashes, so the same file is not listed twice over a slash. They
    // differ after a rename: show.json renamed to cut.json still names show_attachments in its
    // "file", while this one gives cut_attachments.
    if (std::find(paths.begin(), paths.end(), beside) == paths.end()) paths.push_back(beside);
    return paths;
}

void AddKnownNoteImagePaths(KnownNoteImagePaths& known, const std::string& sha256,
                            const std::vector<std::string>& paths) {
    if (!IsAttachmentDigest(sha256)) return;
    auto image = known.images.find(sha256);
    if (image == known.images.end()) {
        // A full table turns away new images only; those already known can still gain paths.
        if (known.images.size() >= kMaxKnownNoteImages) return;
        image = known.images.emplace(sha256, std::vector<std::string>{}).first;
    }
    bool added = false;
    for (const std::string& path : paths) {
        std::vector<std::string>& listed = image->second;
        if (listed.size() >= kMaxKnownPathsPerImage) break;
        if (std::find(listed.begin(), listed.end(), path) != listed.end()) continue;
        listed.push_back(path);
        added = true;
    }
    // Moves once per call however many paths came in, and not when all were known or over the
    // limit, so an equal count means no path was added.
    if (added) ++known.change_count;
}

namespace {

std::mutex& NoteImagePathsHookMutex() {
    static std::mutex mutex;
    return mutex;
}

NoteImagePathsHook& NoteImagePathsHookSlot() {
    static NoteImagePathsHook hook;
    DOVRANE_MAIN_THREAD_STATIC(hook);
    return hook;
}

}  // namespace

void SetNoteImagePathsHook(NoteImagePathsHook hook) {
    std::lock_guard lock(NoteImagePathsHookMutex());
    NoteImagePathsHookSlot() = std::move(hook);
}

void OfferNoteImagePaths(const std::vector<NoteImageCandidates>& images) {
    // Copied under the lock and called outside it, so a hook may take its time or install another
    // one without deadlock; one replaced meanwhile can still be called.
    NoteImagePathsHook hook;
    {
        std::lock_guard lock(NoteImagePathsHookMutex());
        hook = NoteImagePathsHookSlot();
    }
    if (!hook) return;
    for (const NoteImageCandidates& image : images) hook(image.sha256, image.paths);
}

namespace {

std::mutex& BesideHookMutex() {
    static std::mutex mutex;
    return mutex;
}

NoteImagesBesideHook& BesideHookSlot() {
    static NoteImagesBesideHook hook;
    DOVRANE_MAIN_THREAD_STATIC(hook);
    return hook;
}

}  // namespace

void SetNoteImagesBesideHook(NoteImagesBesideHook hook) {
    std::lock_guard lock(BesideHookMutex());
    BesideHookSlot() = std::move(hook);
}

void HandNoteImagesBeside(std::vector<NoteAttachment> pictures, const std::string& playlist_path,
                          NoteImagesCopied done) {
    NoteImagesBesideHook hook;
    {
        std::lock_guard lock(BesideHookMutex());
        hook = BesideHookSlot();
    }
    if (hook && !pictures.empty()) {
        // From here `done` belongs to the hook, which reports the result itself; the return keeps
        // it from being called a second time below.
        hook(std::move(pictures), playlist_path, std::move(done));
        return;
    }
    // Nothing copied: every picture the document names was not written.
    if (done) done(hook ? 0 : static_cast<int32_t>(pictures.size()));
}
