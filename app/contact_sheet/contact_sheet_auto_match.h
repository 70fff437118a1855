#pragma once
// "Auto-Match Color": gives chosen clips a grade that makes them look like a
// master clip, measured from their thumbnails, or a plain copy of the
// master's grade. Opened from the contact sheet's bar and context menu as a
// modal dialog. Main thread.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The next canvas frame opens the dialog.
void RequestAutoMatchDialog();
// Draws the dialog while it is open; after the canvas.
void DrawAutoMatchDialog(int32_t playhead);
// "auto_match" of "contact_sheet_ui": the dialog's rectangle, mode, master and
// controls while it is shown, else null.
nlohmann::json AutoMatchDialogJson();

struct AutoMatchCounts {
    int32_t matched = 0;  // graded from both measured looks
    int32_t given = 0;    // given the master's grade: a look was not measured (or copy mode)
};
// Grades every target row (out-of-range rows and the master skipped), logs
// the counts and saves the configuration. Nothing for a master that is not a row.
AutoMatchCounts AutoMatchColor(int32_t master, const std::vector<int32_t>& targets, bool copy_grade, int32_t playhead);
