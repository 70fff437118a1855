#pragma once
// The process-wide note-image store: where note pictures live, who runs its
// background work, who tells the user about pictures that could not be written,
// and the test delay before each picture copied beside a saved playlist.
// Every field is read and written under `mutex`.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "playlist/note_images.h"

struct NoteAttachmentStore {
    std::mutex mutex;
    std::function<std::string()> folder_hook;                           // empty text: no folder
    std::function<void(std::function<void()>)> background_runner_hook;
    std::function<void(int32_t)> missing_images_hook;                   // takes a count of images
    int32_t copy_delay_ms = 0;                                          // 0..5000
    // Files beside loaded playlists that may hold an image the store lacks.
    KnownNoteImagePaths known_paths;

    // Records candidate files of one image, under `mutex`.
    void AddKnownPaths(const std::string& sha256, const std::vector<std::string>& paths);
};

// The store, made and wired on first use (and before main when linked in):
// the folder hook gives NoteAttachmentsFolder, the runner hands tasks to the
// note-image worker, the missing-images hook reports through its notices, and
// the copy delay is the test delay read at start.
NoteAttachmentStore& TheNoteAttachmentStore();

// The profile folder followed by "/note_attachments". Throws as ProfileFolder
// does when the profile folder cannot be created.
std::string NoteAttachmentsFolder();
