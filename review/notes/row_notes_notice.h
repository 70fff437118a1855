#pragma once
// The notice over the notes about a removed row's notes ("… removed · 1 note
// kept", with its "Undo") or notes given back to a row ("… restored for …").
// A pure view: the host decides the text, the opacity and whether Undo is
// offered, and applies the press.
#include <string>

#include "model/item_rect.h"

struct RowNotesNoticeModel {
    std::string text;    // empty: no notice
    float alpha = 0.0f;  // 0 hides it
    bool undo = false;   // "Undo" is offered
    float scale = 1.0f;
};

struct RowNotesNoticeDrawn {
    bool shown = false;
    bool undo_pressed = false;
    ItemRect box;
    ItemRect undo_box;
};

RowNotesNoticeDrawn DrawRowNotesNotice(const RowNotesNoticeModel& model);
