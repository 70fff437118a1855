#pragma once
// The process-wide note-picture store: the bytes of every note picture kept
// once, in a private folder of the profile, in files named by their SHA-256.
// It knows where copies beside loaded playlists may lie and adopts one the
// first time a picture is asked for, and it checks the digest of every file
// it reads, so a damaged or planted file is never shown or sent as another
// picture. It also holds who runs its background work, who tells the user
// about pictures not written beside a saved playlist, and the test delay of
// those copies. The fields are read and written under `mutex`, which is never
// held during file work.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "model/note_attachment.h"
#include "model/note_image_job.h"
#include "playlist/note_images.h"

struct NoteAttachmentStore {
    std::mutex mutex;
    std::function<std::string()> folder_hook;  // empty text: no folder
    std::function<void(std::function<void()>)> background_runner_hook;
    std::function<void(int32_t)> missing_images_hook;  // takes a count of images
    // The wait before each copy beside a saved playlist (0..5000 ms), asked
    // at each copy: the test build sets it after the store is made.
    std::function<int32_t()> copy_delay_hook;
    std::string folder;  // filled once from folder_hook
    // Files beside loaded playlists that may hold an image the store lacks.
    KnownNoteImagePaths known_paths;
    // Moves whenever a file is written into the folder or paths become known.
    std::atomic<int64_t> generation{0};

    // Records candidate files of one image, under `mutex`.
    void RememberKnownPaths(const std::string& sha256, const std::vector<std::string>& paths);

    // The store folder, taken from the hook the first time; "" without one.
    std::string Folder();
    // The store's file name of the picture inside `folder`.
    static std::string FileIn(const std::string& folder, const NoteAttachment& attachment);

    // Writes the bytes as the picture's store file (the folder made private,
    // 0700; the file 0600, written whole and flushed before it takes the
    // name). True when the store then holds exactly those bytes. The caller
    // vouches for the digest.
    bool StoreImage(const NoteAttachment& attachment, const std::string& bytes);

    // The picture's bytes, read from the store file or else from a known copy
    // (which is then adopted into the store); every candidate must have the
    // attachment's size and SHA-256. A store file that fails is written anew
    // from a good copy. False when no file holds the picture.
    bool ReadPicture(const NoteAttachment& attachment, std::string& bytes);

    // A local file that holds the picture, checked as ReadPicture does; "" when none.
    std::string LocalPathOf(const NoteAttachment& attachment);

    // Takes in a picture: code 2 no bytes, 3 above 16 MiB, 4 of no kind of
    // model/note_picture_kinds.h, 5 a side outside 1..8192, 1 when it could
    // not be stored; 0 with the attachment filled otherwise.
    NoteImageUpload AddImage(const std::string& bytes, const std::string& name);
    // The same for a file, which must be a regular file (links refused): code 1
    // when it cannot be read, 2 empty, 3 too large.
    NoteImageUpload AddImageFile(const std::string& path);

private:
    // The file that holds the picture, its bytes read into `bytes`; "" when none.
    std::string FindPicture(const NoteAttachment& attachment, std::string& bytes);
};

// The store, made and wired on first use (and before main when linked in):
// the folder hook gives NoteAttachmentsFolder, the runner hands tasks to the
// note-image worker, the missing-images hook reports through its notices, and
// the copy delay is the test delay read at start.
NoteAttachmentStore& TheNoteAttachmentStore();

// The profile folder followed by "/note_attachments". Throws as ProfileFolder
// does when the profile folder cannot be created.
std::string NoteAttachmentsFolder();

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits; "" on failure.
std::string Sha256HexOf(const std::string& bytes);

// Reads a regular file whole when it holds exactly `count` bytes (1 to 16
// MiB); a FIFO, device, file of another size or a path reached through a
// symbolic link is never read: the store adopts only files that really lie
// where a playlist or the store put them.
bool ReadFileExactly(const std::string& path, int64_t count, std::string& bytes);
