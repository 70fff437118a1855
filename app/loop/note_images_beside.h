#pragma once
// Copies of a saved playlist's note images in the folder beside the file
// ("<name>_attachments/<sha256>.<ext>"), so the playlist and its pictures
// travel together. The copies run on the note-image worker when the store has
// one, else at once.
#include <functional>
#include <string>
#include <vector>

#include "model/note_attachment.h"

struct NoteAttachmentStore;

// Writes each image (distinct SHA-256s) beside `playlist_path`: a file already
// there is kept only when its content has the image's SHA-256; otherwise the
// store's copy goes to "<target>.part" and is renamed over the target. Images
// the store lacks or that cannot be written are counted, logged and handed to
// `done` (called with 0 too), or without `done` to the store's
// missing-images hook. Returns the count when the copies ran at once, else 0.
int WriteNoteImagesBeside(NoteAttachmentStore& store, const std::string& playlist_path,
                          std::vector<NoteAttachment> images, std::function<void(int)> done);
