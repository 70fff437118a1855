#pragma once
// The work of note pictures on the "qj-note-images" thread: taking pictures
// in, and reading and decoding them for thumbnails and the viewer. The
// interface thread submits jobs and never waits; the results wait in a queue
// that the main loop drains once per tick, at most two decoded pictures a tick.
#include <cstdint>
#include <string>
#include <vector>

#include "model/note_attachment.h"
#include "model/note_image_job.h"

enum NoteSendJobKind : int32_t {
    kNoteSendAddFile = 0,      // `first_text` is the file's path
    kNoteSendAddBytes = 1,     // `first_text` holds the bytes, `second_text` the name
    kNoteSendThumbnail = 3,    // `attachment` decoded to at most 320 pixels a side
    kNoteSendFullPicture = 4,  // the same at up to 4096
    kNoteSendPaste = 2,        // the clipboard's picture (PNG, bitmap or files) for the row
};

struct NoteSendJob {
    int32_t kind = kNoteSendThumbnail;
    int32_t row = -1;
    std::string row_path;  // the row's media when the job was made
    std::string first_text;
    std::string second_text;
    NoteAttachment attachment;
};

struct NoteSendJobResult {
    int32_t kind = kNoteSendThumbnail;
    int32_t row = -1;
    std::string row_path;
    NoteImageUpload added;  // the add jobs' outcome
    NoteAttachment attachment;
    bool found = false;           // a file held the picture
    std::vector<uint8_t> pixels;  // RGBA, empty when it could not be read
    int32_t width = 0;
    int32_t height = 0;
};

// Bytes that queued jobs may hold at once; a job past it is refused.
inline constexpr size_t kMostQueuedNoteImageBytes = 64u * 1024 * 1024;

// Queues the job behind the others. When it cannot run (the queue holds too
// many bytes, or the thread cannot start) an add job ends at once with code
// 1 and a "[Notes]" log line, and false is returned.
bool SubmitNoteImageJob(NoteSendJob job);

// What the thread does with a job; any thread.
NoteSendJobResult RunNoteSendJob(const NoteSendJob& job);

// The results waiting, oldest first, stopping after the second that carries
// pixels; the main loop is woken again when more wait.
std::vector<NoteSendJobResult> TakeNoteImageResults();

// Jobs queued or running plus results not yet taken.
int32_t PendingNoteImageWork();
