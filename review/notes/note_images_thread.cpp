#include "review/notes/note_images_thread.h"

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/clipboard_picture.h"
#include "platform/regular_file_reader.h"
#include "review/notes/clipboard_bitmap.h"
#include "review/note_attachment_store.h"
#include "review/note_image_worker.h"
#include "review/notes/note_picture_decode.h"
#include "review/notes/note_picture_kinds.h"

namespace {

constexpr int32_t kThumbnailSide = 320;
constexpr int32_t kFullPictureSide = 4096;
// The clipboard may offer up to 64 MiB; the picture taken in is still held to
// 16 MiB, so a larger PNG is refused as too large rather than cut.
constexpr size_t kMostClipboardBytes = 64 * 1024 * 1024;
// At most this many files of a pasted file list, each a path under 2048 bytes.
constexpr size_t kMostPastedFiles = 32;
constexpr size_t kMostPastedPathBytes = 2048;

struct Queues {
    std::mutex mutex;
    std::deque<NoteSendJobResult> results;
    int32_t queued = 0;
    size_t queued_bytes = 0;
};

Queues& TheQueues() {
    static auto* queues = new Queues;  // never destroyed: the detached thread may outlive main
    return *queues;
}

// The frame takes these results, so their wake is not one the wait may judge
// by the pictures it takes between frames (WakeReason::Thumbnail).
void WakeMainLoop() { RequestMainLoopWake(WakeReason::Other); }

void PushResult(NoteSendJobResult result) {
    {
        std::lock_guard<std::mutex> lock(TheQueues().mutex);
        TheQueues().results.push_back(std::move(result));
    }
    WakeMainLoop();
}

NoteSendJobResult ResultOf(const NoteSendJob& job) {
    NoteSendJobResult result;
    result.kind = job.kind;
    result.row = job.row;
    result.row_path = job.row_path;
    result.attachment = job.attachment;
    return result;
}

void Refuse(const NoteSendJob& job, const std::string& why) {
    WriteWarningLog("[Notes] a note picture job was refused: " + why);
    NoteSendJobResult result = ResultOf(job);
    result.added.refusal = AttachmentRefusal::kUnreadable;
    PushResult(std::move(result));
}

// The clipboard's picture taken in: each of a file list's first 32 files
// queued as a file of its own, PNG data as it is, or a bitmap made a PNG
// first (code 4 when it cannot be read, 1 when it cannot be encoded).
NoteImageUpload TakeInClipboard(const NoteSendJob& paste, NoteAttachmentStore& store) {
    const ClipboardPicture clipboard = ReadClipboardPicture(kMostClipboardBytes);
    NoteImageUpload upload;
    // Picture data that could not be taken (over 64 MiB, or unreadable) is said once.
    const bool unread_picture = clipboard.kind == ClipboardPicture::None && clipboard.picture_offered;
    if (clipboard.too_large || unread_picture) {
        PostNoteImageNotice("The copied picture is too large to attach (images up to 16 MB).", 1);
        upload.offered = false;
        return upload;
    }
    switch (clipboard.kind) {
        case ClipboardPicture::Png: return store.AddImage(clipboard.bytes, "pasted image.png");
        case ClipboardPicture::Bitmap: {
            std::vector<uint8_t> pixels;
            int32_t width = 0, height = 0;
            if (!DecodeClipboardBitmap(clipboard.bytes, pixels, width, height)) {
                upload.refusal = AttachmentRefusal::kUnsupportedType;
                return upload;
            }
            const std::string png = EncodePng(pixels, width, height);
            if (png.empty()) {
                upload.refusal = AttachmentRefusal::kUnreadable;
                return upload;
            }
            return store.AddImage(png, "pasted image.png");
        }
        case ClipboardPicture::Files: {
            size_t queued = 0;
            for (const std::string& path : clipboard.files) {
                if (queued == kMostPastedFiles) break;
                if (path.empty() || path.size() >= kMostPastedPathBytes) continue;
                NoteSendJob file{kNoteSendAddFile, paste.row, paste.row_path, path, "", {}};
                SubmitNoteImageJob(std::move(file));
                ++queued;
            }
            upload.offered = false;  // each file brings its own outcome
            return upload;
        }
        default:
            WriteInfoLog("[Notes] nothing pasted: " + clipboard.problem);
            upload.offered = false;  // no picture offered: nothing to attach or refuse
            return upload;
    }
}

}  // namespace

NoteSendJobResult RunNoteSendJob(const NoteSendJob& job) {
    NoteSendJobResult result = ResultOf(job);
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    switch (job.kind) {
        case kNoteSendAddFile: result.added = store.AddImageFile(job.first_text); break;
        case kNoteSendAddBytes: result.added = store.AddImage(job.first_text, job.second_text); break;
        case kNoteSendPaste: result.added = TakeInClipboard(job, store); break;
        case kNoteSendThumbnail:
        case kNoteSendFullPicture: {
            std::string bytes;
            result.found =
                store.ReadPicture(job.attachment, bytes) && NoteAttachmentMatchesBytes(bytes, job.attachment);
            if (result.found)
                DecodeNotePicture(bytes, PictureKindFromMime(job.attachment.content_type),
                                  job.kind == kNoteSendThumbnail ? kThumbnailSide : kFullPictureSide, result.pixels,
                                  result.width, result.height);
            break;
        }
        default: break;
    }
    return result;
}

bool SubmitNoteImageJob(NoteSendJob job) {
    Queues& queues = TheQueues();
    const size_t bytes = job.first_text.size();
    bool room = false;
    {
        std::lock_guard<std::mutex> lock(queues.mutex);
        room = queues.queued_bytes + bytes <= kMostQueuedNoteImageBytes;
        if (room) {
            ++queues.queued;
            queues.queued_bytes += bytes;
        }
    }
    if (!room) {
        Refuse(job, "pictures holding more than 64 MiB already wait; try again once they are in");
        return false;
    }
    auto shared = std::make_shared<NoteSendJob>(std::move(job));
    const auto finish = [&queues, bytes] {
        std::lock_guard<std::mutex> lock(queues.mutex);
        --queues.queued;
        queues.queued_bytes -= bytes;
    };
    try {
        QueueOnNoteImageWorker([shared, finish] {
            NoteSendJobResult result = RunNoteSendJob(*shared);
            finish();
            PushResult(std::move(result));
        });
    } catch (const std::exception& error) {
        finish();
        Refuse(*shared, std::string("the note-images thread could not start (") + error.what() + ")");
        return false;
    }
    return true;
}

std::vector<NoteSendJobResult> TakeNoteImageResults() {
    std::vector<NoteSendJobResult> taken;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(TheQueues().mutex);
        std::deque<NoteSendJobResult>& results = TheQueues().results;
        int32_t with_pixels = 0;
        while (!results.empty() && with_pixels < 2) {
            if (!results.front().pixels.empty()) ++with_pixels;
            taken.push_back(std::move(results.front()));
            results.pop_front();
        }
        more = !results.empty();
    }
    if (more) WakeMainLoop();
    return taken;
}

int32_t PendingNoteImageWork() {
    std::lock_guard<std::mutex> lock(TheQueues().mutex);
    return TheQueues().queued + static_cast<int32_t>(TheQueues().results.size());
}
