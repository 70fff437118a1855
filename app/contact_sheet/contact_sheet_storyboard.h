#pragma once
// The contact sheet's storyboard in the window host: the current row's
// slices over the grid's card places, or every row unfolded as a strip of
// slices beside its title panel. A click on a slice moves the playhead to its
// frame (loading its row first when needed). Main thread only.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ContactSheetGridGeometry;
struct ContactSheetPlayer;

// Draws the storyboard of the settings' mode over the grid's region.
void DrawContactSheetStoryboard(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid);

// The context menu's display modes (each choice saved) and, with a
// storyboard on, its slices per clip (kept for the run only).
void DrawStoryboardModesMenu(int32_t playhead);

// The "Slices per Clip" submenu: the count chosen, else `chosen`.
int32_t DrawSlicesPerClipMenu(int32_t chosen);

// "storyboard" of "contact_sheet_ui": the slices and title panels last drawn
// (null when the storyboard was not drawn within two frames).
nlohmann::json ContactSheetStoryboardJson();

// Asks the thumbnail maker once for frame `frame` of row `index`'s strip
// (the sheet's pending_thumbs remember what was asked); `held` says the strip
// has that frame now, which lets a later request of it go out again.
void AskSheetThumbnailOnce(int32_t index, const std::string& path, int32_t frame, bool movie, bool held);

// Forgets the storyboard's unanswered picture requests of one media path, so
// that its slices are asked again.
void ForgetStoryboardRequests(const std::string& path);
