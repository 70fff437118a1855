#pragma once
// The question asked when the window is closed while notes or drawings of
// the review are not saved: "Save", "Don't Save" or "Cancel". Main thread.
#include <cstdint>
#include <string>

#include "model/item_rect.h"

enum class SaveNotesAnswer : int32_t { kNotOpen = 0, kSave = 1, kDontSave = 2, kCancel = 3 };

inline constexpr const char* kSaveNotesPromptTitle = "Save your notes before closing?";

struct SaveNotesPromptDrawn {
    SaveNotesAnswer answer = SaveNotesAnswer::kNotOpen;
    bool shown = false;
    ItemRect save, cancel;
};

// Opens the modal when `open_now`; centred, sized to its content, not movable.
// Enter answers Save and Escape Cancel.
SaveNotesPromptDrawn DrawSaveNotesPrompt(bool open_now, float scale);

// Between the close request that found unsaved notes and the modal.
struct SaveNotesPromptFlow {
    bool open_request = false;
    std::string why_open;  // why the window stayed open after a Save; shown once
    SaveNotesPromptDrawn last;
};

SaveNotesPromptFlow& TheSaveNotesPrompt();
