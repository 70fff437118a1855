/*
 * Keeps pictures in a folder under names made from their digest, and finds them again there or
 * among known copies elsewhere. New pictures pass through AddImage, which probes and describes the
 * bytes before StoreImage writes them. Lookups go through FindPicture, which tries the store file
 * first and then the known paths, and calls StoreImage itself to adopt a good copy. The mutex
 * guards the folder and the known paths, while the atomic generation counter tells watchers that a
 * lookup may now end differently.
 */
#include "review/note_attachment_store.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <random>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/profile_folder.h"
#include "platform/test_hooks.h"
#include "platform/files.h"
#include "platform/private_folder.h"
#include "platform/regular_file_reader.h"
#include "review/note_image_worker.h"
#include "review/notes/note_images_beside.h"
#include "review/notes/note_picture_kinds.h"
#include "ui/toolkit/hex_digest.h"

namespace {

// A profile folder that cannot be made reads as "no folder", which the
// store's users already refuse.
std::string FolderOrEmpty() { return NoteAttachmentsFolder(); }

// The paths hook captures the store by reference, so the store has to outlive every later call of
// that hook.
void Wire(NoteAttachmentStore& store) {
    std::lock_guard<std::mutex> lock(store.mutex);
    store.folder_hook = FolderOrEmpty;
    store.background_runner_hook = RunNoteImageCopyJob;
    store.missing_images_hook = [](int32_t count) { ReportImagesNotWrittenBeside(count, {}); };
    store.copy_delay_hook = [] { return ActiveTestHooks().note_copy_delay_ms; };
    SetNoteImagePathsHook([&store](const std::string& sha256, const std::vector<std::string>& paths) {
        store.RememberKnownPaths(sha256, paths);
    });
    SetNoteImagesBesideHook(StartNoteImageCopyJob);
}

NoteAttachmentStore& MakeWiredStore() {
    // Never destroyed: the detached note-image worker may use it during exit.
    auto* store = new NoteAttachmentStore;
    Wire(*store);
    return *store;
}

// Initialising this reference runs the wiring during static initialisation, so the hooks are in
// place even if nothing has asked for the store yet.
[[maybe_unused]] NoteAttachmentStore& kWiredBeforeMain = TheNoteAttachmentStore();

}  // namespace

NoteAttachmentStore& TheNoteAttachmentStore() {
    static NoteAttachmentStore& store = MakeWiredStore();
    return store;
}

void NoteAttachmentStore::RememberKnownPaths(const std::string& sha256, const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        AddKnownNoteImagePaths(known_paths, sha256, paths);
    }
    // Raised after the paths are in the map, so whoever sees the new number also finds the new
    // paths.
    generation.fetch_add(1);
}

std::string NoteAttachmentsFolder() { return ProfileFile("note_attachments"); }

namespace {

// The size is compared first, so a file of another length is turned down without being hashed. On
// a digest mismatch `bytes` still holds the wrong content, and the caller must discard it.
bool HoldsPicture(const std::string& path, const NoteAttachment& attachment, std::string& bytes) {
    return ReadFileExactly(path, attachment.bytes, bytes) && Sha256HexOf(bytes) == attachment.sha256;
}

// Gives ".part0" to ".part999999", mixing a random number with a call counter so that writes close
// together are unlikely to share a suffix.
std::string PartSuffix() {
    static std::atomic<uint32_t> counter{0};
    std::random_device random;
    return ".part" + std::to_string((random() ^ (counter.fetch_add(1) * 2654435761u)) % 1000000u);
}

NoteImageUpload Refused(AttachmentRefusal refusal) {
    NoteImageUpload upload;
    upload.refusal = refusal;
    return upload;
}

}  // namespace

bool ReadFileExactly(const std::string& path, int64_t count, std::string& bytes) {
    if (path.empty() || count < 1 || count > kMaxNotePictureBytes) return false;
    if (!FileHasSize(path, static_cast<uint64_t>(count))) return false;
    RegularFileReader reader;
    // The size is checked again on the opened file, since the path may have changed after the
    // first check. The limit on `count` also bounds the allocation below.
    if (!reader.Open(path) || reader.Size() != static_cast<uint64_t>(count)) return false;
    bytes.resize(static_cast<size_t>(count));
    return reader.ReadExactAt(0, bytes.data(), bytes.size());
}

// FindPicture refuses a malformed digest before any comparison, so the empty text given on failure
// cannot match an attachment there.
std::string Sha256HexOf(const std::string& bytes) {
    Sha256Stream digest;
    if (!digest.Update(bytes.data(), bytes.size())) return {};
    return digest.FinishHex();
}

std::string NoteAttachmentStore::Folder() {
    std::lock_guard<std::mutex> lock(mutex);
    // The hook runs with the mutex held, so it must not call back into a method that locks it. An
    // empty answer is not kept: the next call asks again.
    if (folder.empty() && folder_hook) folder = folder_hook();
    return folder;
}

std::string NoteAttachmentStore::FileIn(const std::string& folder, const NoteAttachment& attachment) {
    // Either kind of slash counts as a separator, so "/a/notes" and "/a/notes/" give the same
    // path. An empty folder would give a path at the root, which is why callers test for it first.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (separated ? "" : "/") + attachment.sha256 +
           PictureKindExtension(PictureKindFromMime(attachment.content_type));
}

bool NoteAttachmentStore::StoreImage(const NoteAttachment& attachment, const std::string& bytes) {
    const std::string where = Folder();
    // The digest becomes part of the file name, so its form is checked before a path is built from
    // it.
    if (where.empty() || !IsAttachmentDigest(attachment.sha256)) return false;
    const std::string target = FileIn(where, attachment);
    std::string held;
    // An identical file counts as success without a write or a new generation. A damaged one fails
    // the comparison and is replaced below.
    if (ReadFileExactly(target, static_cast<int64_t>(bytes.size()), held) && held == bytes) return true;
    const PrivateFolderCheck check = EnsurePrivateFolder(where);
    if (!check.usable) {
        WriteWarningLog("[Notes] the picture store " + where + " is not usable: " + check.problem);
        return false;
    }
    const FileReplaceResult written = ReplaceFileDurably(target, bytes, FileAccess::OwnerOnly, PartSuffix());
    if (!written.Succeeded()) {
        WriteWarningLog("[Notes] could not store a note picture in " + where + ": " + written.error);
        return false;
    }
    generation.fetch_add(1);
    return true;
}

std::string NoteAttachmentStore::FindPicture(const NoteAttachment& attachment, std::string& bytes) {
    bytes.clear();
    if (!IsAttachmentDigest(attachment.sha256)) return {};
    const std::string where = Folder();
    std::vector<std::string> candidates;
    {
        // The candidates are copied out so that reading and hashing them happens without the lock;
        // StoreImage also takes this mutex through Folder and would deadlock if it were still
        // held.
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = known_paths.images.find(attachment.sha256);
        if (found != known_paths.images.end()) candidates = found->second;
    }
    const std::string stored = where.empty() ? std::string() : FileIn(where, attachment);
    if (!stored.empty() && HoldsPicture(stored, attachment, bytes)) return stored;
    for (const std::string& path : candidates) {
        // The store path has already failed above, so it is not read twice. If adoption fails, the
        // path of the good copy is returned instead, and the picture can still be used.
        if (path == stored || !HoldsPicture(path, attachment, bytes)) continue;
        // Adopted into the store, so the picture no longer depends on the copy.
        return !stored.empty() && StoreImage(attachment, bytes) ? stored : path;
    }
    bytes.clear();
    return {};
}

bool NoteAttachmentStore::ReadPicture(const NoteAttachment& attachment, std::string& bytes) {
    return !FindPicture(attachment, bytes).empty();
}

// This costs as much as reading the picture: the whole file is read and hashed, and a copy may be
// adopted into the store.
std::string NoteAttachmentStore::LocalPathOf(const NoteAttachment& attachment) {
    std::string bytes;
    return FindPicture(attachment, bytes);
}

NoteImageUpload NoteAttachmentStore::AddImage(const std::string& bytes, const std::string& name) {
    if (bytes.empty()) return Refused(AttachmentRefusal::kEmpty);
    if (static_cast<int64_t>(bytes.size()) > kMaxNotePictureBytes) return Refused(AttachmentRefusal::kTooLarge);
    // The kind comes from probing the bytes, not from the name, so a PNG called "a.jpg" is
    // recorded as a PNG.
    PictureProbe probe;
    if (!ProbeImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), probe))
        return Refused(AttachmentRefusal::kUnsupportedType);
    if (!NotePictureSideFits(probe.width) || !NotePictureSideFits(probe.height))
        return Refused(AttachmentRefusal::kBadDimensions);
    NoteImageUpload upload;
    NoteAttachment& attachment = upload.attachment;
    attachment.sha256 = Sha256HexOf(bytes);
    attachment.name = MakeNoteImageName(name, probe.kind);
    // Must be set before StoreImage, because FileIn takes the file extension from it.
    attachment.content_type = PictureKindMime(probe.kind);
    attachment.bytes = static_cast<int64_t>(bytes.size());
    attachment.width = probe.width;
    attachment.height = probe.height;
    if (attachment.sha256.empty() || !StoreImage(attachment, bytes)) return Refused(AttachmentRefusal::kUnreadable);
    return upload;
}

NoteImageUpload NoteAttachmentStore::AddImageFile(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow a link in the last part of the path, so a link is reported as
    // a link and refused.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return Refused(AttachmentRefusal::kUnreadable);
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return Refused(AttachmentRefusal::kUnreadable);
    if (size == 0) return Refused(AttachmentRefusal::kEmpty);
    if (size > static_cast<uintmax_t>(kMaxNotePictureBytes)) return Refused(AttachmentRefusal::kTooLarge);
    std::string bytes;
    // A file whose size changes after it was measured fails here and is reported as unreadable.
    if (!ReadFileExactly(path, static_cast<int64_t>(size), bytes)) return Refused(AttachmentRefusal::kUnreadable);
    return AddImage(bytes, path);
}
