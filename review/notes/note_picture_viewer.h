#pragma once
// The one floating viewer of a note picture, opened from a card's picture
// strip: the picture at up to 4096 pixels a side, fitted into its window.
// Interface thread only.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"
#include "model/note_attachment.h"
#include "review/notes/note_images_thread.h"

struct NotePictureViewer {
    bool opened_now = false;
    bool open = false;
    bool failed = false;
    NoteAttachment attachment;
    uint32_t texture = 0;
    ItemRect window;
    ItemRect picture;
    ItemRect close;
    int64_t last_drawn_frame = -1;
};

NotePictureViewer& TheNotePictureViewer();

// Shows the picture, asking the note-images thread for its pixels.
void OpenNotePicture(const NoteAttachment& attachment);
// Takes the full picture when it is the one shown; `upload` makes its texture.
void ApplyFullNotePicture(const NoteSendJobResult& result,
                          const std::function<uint32_t(const NoteSendJobResult&)>& upload);
// Draws the viewer while it is open, at most once per interface frame; its
// "Close" button (or the window's own) closes it and frees the texture.
void DrawNotePictureViewer(float scale);
// {"open"} and, when open, "sha256", "ready", "failed", "window", "picture", "close".
nlohmann::json NotePictureViewerJson();
