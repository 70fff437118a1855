/*
 * Copies the playlist rows into card records under the row lock and keeps the window host's card
 * points in the preferences, keyed by path. UpdateWindowCardPoints settles those points for the
 * frame, and ContactSheetCardOrigin then only reads them. The order commands rewrite either the
 * points or the playlist itself, then save the session. Throughout, a card's index is its row's
 * index in the playlist as last read, so `rows` must still match the playlist when an order is
 * applied.
 */
#include "app/contact_sheet/contact_sheet_card_places.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "model/picture_orientation.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/contact_sheet/contact_sheet_order.h"

namespace {

// Every row's card point as placed, a missing one created at (0, 0).
std::vector<ContactSheetPlacedCard> PlacedCards(const std::vector<ContactSheetCardRow>& rows) {
    ContactSheetCardPositions& positions = Preferences().contact_sheet_positions;
    std::vector<ContactSheetPlacedCard> cards;
    for (size_t k = 0; k < rows.size(); ++k) {
        const ContactSheetPoint point = positions[rows[k].path];
        // The index, not the path, names the card, so rows of one path give several cards at one
        // point.
        cards.push_back({static_cast<int32_t>(k), point.x, point.y});
    }
    return cards;
}

// Row `at`'s label, worked out again only when its path or kind changed:
// every frame reads every row.
const std::string& KeptRowLabel(std::size_t at, const PlaylistItem& item) {
    struct KeptLabel {
        std::string path;
        bool movie = false;
        std::string label;
    };
    // Indexed by row and never shrunk. The reference returned points into this vector, and a later
    // call for a higher row may move it, so the caller has to copy the label at once.
    static std::vector<KeptLabel> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    if (kept.size() <= at) kept.resize(at + 1);
    KeptLabel& row = kept[at];
    // An empty label means not worked out yet. After a reorder the path at an index differs, which
    // renews the entry.
    if (row.label.empty() || row.path != item.path || row.movie != item.is_video)
        row = {item.path, item.is_video, ContactSheetRowLabel(item)};
    return row.label;
}

}  // namespace

std::vector<ContactSheetCardRow> ReadContactSheetCardRows() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    std::vector<ContactSheetCardRow> rows;
    rows.reserve(playlist.size());
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& item = playlist.at(i);
        ContactSheetCardRow row;
        row.path = item.path;
        row.label = KeptRowLabel(i, item);
        row.status = item.status;
        row.saved_settings = item.has_saved_settings;
        row.texture = item.thumb_texture;
        row.frames = item.duration;
        // A row without a thumbnail size keeps the default aspect of 16:9.
        if (item.thumb_width > 0 && item.thumb_height > 0) {
            // The cell of the row found the pixel aspect from its media's facts and size.
            float pixel = ContactSheetRowPixelAspectAt(static_cast<int32_t>(i));
            // Written as a positive range test so that NaN fails it too and falls back to square
            // pixels.
            if (!(pixel > 0.0f && pixel < 1000000.0f)) pixel = 1.0f;
            // A 720 x 576 thumbnail with pixel aspect 1.067 gives about 1.33; turned sideways it
            // becomes 0.75.
            row.aspect = pixel * static_cast<float>(item.thumb_width) / static_cast<float>(item.thumb_height);
            // The kept pixels are the stored picture's; the card shows it standing.
            if (TurnsSideways(item.rotation)) row.aspect = 1.0f / row.aspect;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ImVec2 ContactSheetSlotPoint(const ContactSheetGridGeometry& grid, int32_t k) {
    return ImVec2(grid.SlotX(k), grid.SlotY(k));
}

void UpdateWindowCardPoints(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows) {
    ContactSheetCardPositions& positions = Preferences().contact_sheet_positions;
    const bool dragging = !TheContactSheetCanvas().dragged_path.empty();
    // Reflow pauses during a drag; otherwise the dragged card would be put back into its slot
    // every frame.
    const bool reflow = Preferences().contact_sheet_reflow_grid && !dragging;
    static std::optional<ContactSheetGridGeometry> previous_grid;  // the last frame's, while no card was dragged
    DOVRANE_MAIN_THREAD_STATIC(previous_grid);
    for (size_t k = 0; k < rows.size(); ++k) {
        const ImVec2 slot = ContactSheetSlotPoint(grid, static_cast<int32_t>(k));
        auto found = positions.find(rows[k].path);
        if (reflow || found == positions.end()) {
            positions[rows[k].path] = {slot.x, slot.y};
            continue;
        }
        if (!dragging) {
            // The cell under the grid of the last frame: a new card size or
            // label band keeps every card in its cell.
            const ContactSheetGridGeometry& cells = previous_grid ? *previous_grid : grid;
            // The cell is read with the old grid and the point written with the new one. If the
            // column step grows from 200 to 300, a card near x = 400 is still in column 2 and
            // moves to about 600; read with the new step it would slip into column 1.
            const ContactSheetGridCell cell = cells.CellAt(found->second.x, found->second.y);
            // A card dropped left of or above the grid goes to the first column or line.
            const auto column = static_cast<float>(std::max(0, cell.column));
            const auto line = static_cast<float>(std::max(0, cell.row));
            found->second = {column * grid.ColumnStep() + grid.gap * 0.5f, line * grid.RowStep() + grid.top};
        }
    }
    // Not renewed during a drag, so the points are next read with the grid they were last snapped
    // to, even if the card size changed meanwhile.
    if (!dragging) previous_grid = grid;
    // The set of live paths is built only once the limit is passed, sparing the usual frame that
    // work.
    if (positions.size() > kContactSheetPositionLimit) {
        std::set<std::string> live;
        for (const ContactSheetCardRow& row : rows) live.insert(row.path);
        TrimContactSheetPositions(positions, live, kContactSheetPositionLimit);
    }
}

std::optional<ImVec2> ContactSheetCardOrigin(const ContactSheetGridGeometry& grid, bool viewer_host, int32_t k,
                                             const ContactSheetCardRow& row) {
    if (viewer_host) return ContactSheetSlotPoint(grid, k);
    const ContactSheetCardPositions& positions = Preferences().contact_sheet_positions;
    // Looked up with find, since operator[] would create a point at (0, 0) just by asking.
    const auto found = positions.find(row.path);
    if (found == positions.end()) return std::nullopt;
    return ImVec2(found->second.x, found->second.y);
}

void PlaceCardsInPlaybackOrder(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows,
                               int32_t frame) {
    for (size_t k = 0; k < rows.size(); ++k) {
        const ImVec2 slot = ContactSheetSlotPoint(grid, static_cast<int32_t>(k));
        Preferences().contact_sheet_positions[rows[k].path] = {slot.x, slot.y};
    }
    SaveSessionConfig(frame);
}

void TidyUpContactSheetGrid(const ContactSheetGridGeometry& grid, const std::vector<ContactSheetCardRow>& rows,
                            int32_t frame) {
    // The whole order is worked out before any point is overwritten. An order of {2, 0, 1} puts
    // row 2 in slot 0, row 0 in slot 1 and row 1 in slot 2.
    const std::vector<int32_t> order = ContactSheetReadingOrder(PlacedCards(rows));
    for (size_t i = 0; i < order.size(); ++i) {
        const ImVec2 slot = ContactSheetSlotPoint(grid, static_cast<int32_t>(i));
        Preferences().contact_sheet_positions[rows[static_cast<size_t>(order[i])].path] = {slot.x, slot.y};
    }
    SaveSessionConfig(frame);
}

void ApplyContactSheetOrderToPlaylist(const std::vector<ContactSheetCardRow>& rows, int32_t frame) {
    const std::vector<int32_t> order = ContactSheetReadingOrder(PlacedCards(rows));
    // Mirrors the playlist during the moves: `placed[j]` is the original index of the row now at
    // j.
    std::vector<int32_t> placed(rows.size());
    for (size_t k = 0; k < placed.size(); ++k) placed[k] = static_cast<int32_t>(k);
    for (size_t i = 0; i < order.size(); ++i) {
        // The first i places are already settled, so the search starts at i. For the order {2, 0,
        // 1}, row 2 moves from 2 to 0, and the other two then stand right without a move.
        const auto at = std::find(placed.begin() + static_cast<std::ptrdiff_t>(i), placed.end(), order[i]);
        if (at == placed.end()) continue;
        const auto source = static_cast<int32_t>(at - placed.begin());
        if (source == static_cast<int32_t>(i)) continue;
        MovePlaylistRow(source, static_cast<int32_t>(i));
        // The mirror must repeat each move, as the rows between shift by one and later sources
        // would otherwise point at the wrong row.
        placed.erase(at);
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(i), order[i]);
    }
    TheContactSheetCanvas().selection.clear();
    SaveSessionConfig(frame);
}
