#pragma once
// The playlist rows as the contact sheet's cards see them, and where the
// window host places each card: free positions kept per path, the slots of
// the playback order, and the reading order written back to the playlist.
// Main thread only.
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/contact_sheet/contact_sheet_geometry.h"

// The row facts a card shows, read under the playlist lock.
struct ContactSheetCardRow {
    std::string path;
    std::string label;
    int32_t status = 0;
    bool saved_settings = false;
    uint32_t texture = 0;
    float aspect = 16.0f / 9.0f;
    int32_t frames = 0;
};
std::vector<ContactSheetCardRow> ReadContactSheetCardRows();

ImVec2 ContactSheetSlotPoint(const ContactSheetGridGeometry& grid, int32_t k);

// The window host's card points, once a frame before the cards are drawn.
// With Auto-Reflow every card takes the slot of its row; otherwise a row
// keeps its free position, snapped into the nearest cell unless a card is
// being dragged, and a row without one takes its slot, which is kept. Rows
// of one path share a point.
void UpdateWindowCardPoints(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows);
// The card point of row `k`: in the viewer its fitted slot, in the window
// host the row's stored position; none when the window host has none (the
// row then has no card).
std::optional<ImVec2> ContactSheetCardOrigin(const ContactSheetGridGeometry& grid, bool viewer_host, int32_t k,
                                             const ContactSheetCardRow& row);

// "Playback Order": every card into the slot of its playlist position.
void PlaceCardsInPlaybackOrder(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows,
                               int32_t frame);
// "Tidy Up Grid": the cards keep their reading order in consecutive slots.
void TidyUpContactSheetGrid(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows,
                            int32_t frame);
// "Apply Order to Playlist": the rows moved into the cards' reading order,
// one move at a time so that the current row stays on its media.
void ApplyContactSheetOrderToPlaylist(const std::vector<ContactSheetCardRow>& rows, int32_t frame);
