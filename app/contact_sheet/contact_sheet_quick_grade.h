#pragma once
// "Quick Color Grade": a small window, opened from a contact-sheet card's
// grade button, that changes one playlist row's grade (exposure, gamma,
// saturation, white balance, gain and offset per channel) without leaving the
// sheet, with Copy Grade, Paste Grade and Reset. The row on screen carries the
// change into the viewer at once. Main thread.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct GradingParams;

// After a row's grade changed: the viewer takes it when the row is on
// screen, the row's card and thumbnails are graded again and the playlist
// counts the row as changed. The caller saves the configuration.
void CarryRowGradeChange(int32_t index, const GradingParams& grading);
// The row's pictures made again with its new grade: the storyboard's
// unanswered requests of its media are asked again, and its card and strip
// thumbnails are re-graded from their kept pixels by the frame end's regrade
// pass rather than decoded a second time. A row outside the playlist is left.
void RequestRowThumbnailsAgain(int32_t index);
// The row whose window is open, -1 for none.
int32_t& QuickGradeRow();
// Draws the window while its row is a row of the playlist.
void DrawQuickColorGrade(int32_t playhead);
// "quick_grade" of "contact_sheet_ui": null unless drawn within two frames.
nlohmann::json QuickGradeJson();
