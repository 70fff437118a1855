#pragma once
// The edit film's per-row table and the layout built from it. The timeline,
// the transport and the edit view ask for the layout on every interface
// frame, so both steps do as little as they can: the table is rebuilt only
// when the playlist's storage, its row count or the row on screen changed (or
// a row still being probed got its length), and the layout only when the
// table was rebuilt. Main thread, under the playlist lock.
#include <cstdint>
#include <functional>
#include <vector>

#include "playback/edit/edit_model.h"

// Reads playlist row `index` (0 .. row count - 1) while the lock is held.
using EditFilmRowReader = std::function<EditFilmRow(int32_t index)>;

class EditFilmRowTable {
public:
    // True when the table was rebuilt. `storage` is the identity of the
    // playlist's row storage. Only the current row is compared entry by
    // entry: it is the one whose in, out and rate the user changes; a row
    // still being probed is seen once it has a length, and other rows when
    // the storage or the row count changes.
    bool Refresh(const void* storage, int32_t row_count, int32_t current_row, const EditFilmRowReader& read_row);

    const std::vector<EditFilmRow>& Rows() const { return rows_; }
    const std::vector<int32_t>& PendingRows() const { return pending_rows_; }
    int64_t Revision() const { return revision_; }

private:
    bool CurrentRowChanged(int32_t current_row, const EditFilmRowReader& read_row) const;
    bool PendingRowGotLength(int32_t row_count, const EditFilmRowReader& read_row) const;
    void Rebuild(const void* storage, int32_t row_count, const EditFilmRowReader& read_row);

    std::vector<EditFilmRow> rows_;
    std::vector<int32_t> pending_rows_;  // rows whose length was 0 at the last rebuild
    const void* storage_ = nullptr;
    int64_t revision_ = 0;
};

// What a layout was built for.
struct EditFilmLayoutKey {
    const void* storage = nullptr;
    int64_t table_revision = 0;
    uint8_t flags = 0;  // bit 0: use the rows' in and out points

    bool operator==(const EditFilmLayoutKey&) const = default;
};

inline constexpr uint8_t kEditFilmUseInOut = 1;

class EditFilmLayoutCache {
public:
    // The layout for the key, built from the table's rows when the key
    // differs from the one it was last built for.
    const EditTimeline& Get(const EditFilmLayoutKey& key, const EditFilmRowTable& table);

    uint64_t Revision() const { return revision_; }

private:
    EditFilmLayoutKey key_;
    bool built_ = false;
    EditTimeline layout_;
    uint64_t revision_ = 0;
};
