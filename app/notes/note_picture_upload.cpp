// What the note-images thread finished, applied once per tick: its notices
// told, pictures attached to rows or refused, thumbnails and full pictures
// made into textures; the earlier notes' pictures the small-picture loader
// read go to their view.
#include "app/notes/note_picture_upload.h"

#include <cstdint>
#include <string>

#include <imgui.h>

#include "app/notes/review_notes_parts.h"
#include "foundation/debug_log.h"
#include "media/readers/preview_picture_loader.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "review/note_image_worker.h"
#include "review/notes/note_images_thread.h"
#include "review/notes/note_picture_kinds.h"
#include "review/notes/note_picture_viewer.h"
#include "review/notes/note_pictures_on_rows.h"
#include "ui/toolkit/texture_upload.h"

namespace {

using review_notes::ApplyEarlierFullPicture;
using review_notes::ApplyEarlierPicture;

}  // namespace

uint32_t UploadPixels(const NoteSendJobResult& done) { return UploadRgbaTexture(done.pixels, done.width, done.height); }

void UploadImageTextures() {
    // What the note-images thread has to tell the reviewer.
    for (const NoteImageNotice& notice : TakeNoteImageNotices()) {
        WriteInfoLog("[Notes] " + notice.text);
        ShowPlaylistNotice(notice.text);
    }
    NotePictures& pictures = TheNotePictures();
    for (const NoteSendJobResult& result : TakeNoteImageResults()) {
        if (result.kind == kNoteSendAddFile || result.kind == kNoteSendAddBytes || result.kind == kNoteSendPaste) {
            const AttachmentRefusal refusal = pictures.ApplyNoteImageAddResult(Playlist(), result);
            if (refusal != AttachmentRefusal::kNone)
                WriteWarningLog("[Notes] a picture for row " + std::to_string(result.row) +
                                " was refused: " + AttachmentRefusalMessage(refusal));
        } else if (result.kind == kNoteSendThumbnail) {
            pictures.ApplyThumbnail(result, UploadPixels);
        } else if (result.kind == kNoteSendFullPicture) {
            ApplyFullNotePicture(result, UploadPixels);
        }
    }
    for (const FittedPicture& picture : ThePreviewPictureLoader().TakeFinished()) {
        if (picture.full) ApplyEarlierFullPicture(picture);
        else
            ApplyEarlierPicture(picture);
    }
    pictures.Trim(ImGui::GetFrameCount());
}
