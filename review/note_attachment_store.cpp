#include "review/note_attachment_store.h"

#include <exception>

#include "foundation/profile_folder.h"
#include "foundation/test_hooks.h"
#include "review/note_image_worker.h"

namespace {

// The hook runs on the note-image worker, where a failure must not escape: a
// profile folder that cannot be made reads as "no folder", which the store's
// users already refuse.
std::string FolderOrEmpty() {
    try {
        return NoteAttachmentsFolder();
    } catch (const std::exception&) {
        return {};
    }
}

void Wire(NoteAttachmentStore& store) {
    std::lock_guard<std::mutex> lock(store.mutex);
    store.folder_hook = FolderOrEmpty;
    store.background_runner_hook = RunOnNoteImageWorker;
    store.missing_images_hook = ReportMissingNoteImages;
    store.copy_delay_ms = NoteCopyDelayMs();
    SetNoteImagePathsHook([&store](const std::string& sha256, const std::vector<std::string>& paths) {
        store.AddKnownPaths(sha256, paths);
    });
}

NoteAttachmentStore& MakeWiredStore() {
    // Never destroyed: the detached note-image worker may use it during exit.
    auto* store = new NoteAttachmentStore;
    Wire(*store);
    return *store;
}

[[maybe_unused]] NoteAttachmentStore& kWiredBeforeMain = TheNoteAttachmentStore();

}  // namespace

NoteAttachmentStore& TheNoteAttachmentStore() {
    static NoteAttachmentStore& store = MakeWiredStore();
    return store;
}

void NoteAttachmentStore::AddKnownPaths(const std::string& sha256, const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex);
    AddKnownNoteImagePaths(known_paths, sha256, paths);
}

std::string NoteAttachmentsFolder() { return ProfileFolder() + "/note_attachments"; }
