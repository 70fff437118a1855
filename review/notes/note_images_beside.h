#pragma once
// Copies of note pictures beside a saved playlist, so that the file carries
// its pictures to another machine: a copy job per save on the note-images
// worker (ahead of thumbnail work), a count of jobs not yet done, and the
// bounded wait for them at close.
#include <cstdint>
#include <string>
#include <vector>

#include "model/note_attachment.h"
#include "playlist/note_images.h"

struct NoteAttachmentStore;

// Copies each distinct picture into the folder beside the playlist (made when
// absent). A target already there is kept only when it is a regular file with
// the picture's SHA-256; otherwise the picture's checked bytes are written to a
// private temporary file, flushed and renamed over it. Answers how many
// pictures were not written (no local copy, or a write that failed).
int32_t CopyNoteImagesBeside(NoteAttachmentStore& store, const std::vector<NoteAttachment>& pictures,
                             const std::string& playlist_path);

// Hands a copy job to the store's runner (run at once without one) and counts
// it as pending until done; a shortfall goes to `done` when given, else to
// the store's reporter.
void StartNoteImageCopyJob(std::vector<NoteAttachment> pictures, const std::string& playlist_path,
                           NoteImagesCopied done);

inline constexpr int32_t kNoteImageCopyWaitMs = 10000;

// The close sequence's wait: true when no copy job is left within `limit_ms`;
// otherwise logs how many were cut and answers false.
bool WaitForNoteImageCopies(int32_t limit_ms);
