/*
 * Finds the shot group of a playlist row and, the other way round, the row that holds a version.
 * GroupOfRow refreshes first when the interface frame has changed: groups are rebuilt if the
 * matrix pointer differs, labels are redone if the request count differs, and rows are mapped
 * last. That order matters, because a rebuild marks labels and rows as stale for the two later
 * steps. RowOfVersion uses the row map of the last refresh and asks the playlist when rows have
 * changed since. Normalized path keys join versions to rows.
 */
#include "playlist/shot_groups.h"

#include <algorithm>
#include <mutex>

#include "foundation/paths.h"
#include "playlist/playlist_manager.h"

namespace {

std::string SlashedKey(const std::string& path) { return NormalizePathKey(path); }

}  // namespace

// A pending request wins over a file on disk: label "v003" with both flags set reads "v003
// (downloading)".
std::string ShotVersionDisplayLabel(const std::string& label, bool on_disk, bool requested) {
    if (requested) return label + " (downloading)";
    if (on_disk) return label;
    return label + " (not here)";
}

bool ShotGroup::HasDefaultNames() const { return sequence_name == "DefaultSeq" && department_name == "Base"; }

int32_t ShotGroup::RowOfVersion(int32_t position) const {
    // RebuildGroups sets the owner, so a group made anywhere else answers -1.
    return owner != nullptr ? owner->RowOfVersion(*this, position) : -1;
}

ShotGroupIndex::ShotGroupIndex(PlaylistManager& playlist) : playlist_(playlist) {}

void ShotGroupIndex::RebuildGroups(const VersionFiling& filing, const void* matrix) {
    // Refilling groups_ ends the life of every group pointer handed out earlier, while
    // RefreshLabels edits the groups in place and leaves such pointers valid.
    groups_.clear();
    path_map_.clear();
    for (const FiledDepartment& department : filing) {
        ShotGroup group;
        group.sequence_name = department.sequence;
        group.shot_name = department.shot;
        group.department_name = department.department;
        for (const FiledVersion& version : department.versions) {
            // These vectors grow together, so one position addresses the same version in all of
            // them. RefreshLabels and RowOfVersion index them on that footing without further size
            // checks.
            group.labels.push_back(version.label);
            group.paths.push_back(version.path);
            group.request_keys.push_back(version.request_key);
            group.keys.push_back(SlashedKey(version.path));
            group.on_disk.push_back(version.on_disk);
        }
        // Gives display_labels its full length, since RefreshLabels assigns by index and does not
        // grow it.
        group.display_labels = group.labels;
        group.owner = this;
        groups_.push_back(std::move(group));
    }
    for (size_t i = 0; i < groups_.size(); ++i) {
        const std::vector<std::string>& keys = groups_[i].keys;
        for (size_t j = 0; j < keys.size(); ++j) {
            // try_emplace keeps the first entry, so a path filed in groups 0 and 2 leads its rows
            // to group 0.
            path_map_.try_emplace(keys[j], GroupPosition{static_cast<int32_t>(i), static_cast<int32_t>(j)});
        }
    }
    // The records hold indexes into the old groups_. If they stayed filled, MapRows would see an
    // unchanged path and keep an index that may now mean another group.
    for (RowRecord& record : rows_) record.filled = false;
    rows_fresh_ = false;  // every row is looked up in the new groups
    matrix_seen_ = matrix;
    built_ = true;
    labels_fresh_ = false;
    ++rebuilds_;
}

void ShotGroupIndex::RefreshLabels(int64_t change_count) {
    for (ShotGroup& group : groups_) {
        for (size_t j = 0; j < group.labels.size(); ++j) {
            // Only the request state is asked for again; on_disk stays as it was read with the
            // filing until the next rebuild.
            const bool requested = sources_.is_request_pending && sources_.is_request_pending(group.request_keys[j]);
            const bool on_disk = group.on_disk[j];
            group.display_labels[j] = ShotVersionDisplayLabel(group.labels[j], on_disk, requested);
        }
    }
    request_count_seen_ = change_count;
    labels_fresh_ = true;
    ++label_refreshes_;
}

void ShotGroupIndex::MapRows(int32_t row_count) {
    const size_t count = static_cast<size_t>(std::max(row_count, 0));
    // Every change of a row's path moves the rows' generation, so an unmoved
    // one leaves the mapping as it stands without a walk over a thousand paths.
    const int64_t generation = playlist_.generation.load();
    const uint64_t document = playlist_.document.load();
    if (rows_fresh_ && rows_.size() == count && generation == generation_seen_ && document == document_seen_) return;
    bool rebuild_row_map = false;
    if (!rows_fresh_ || rows_.size() != count) {
        // Records that survive the resize keep their lookup. Going from 3 rows to 5, records 0 to
        // 2 are only compared by path, while 3 and 4 start unfilled and are looked up.
        rows_.resize(count);
        rebuild_row_map = true;
    }
    // Read straight from the rows under the lock the caller holds: a lock
    // taken again for each of a thousand rows costs more than the compare.
    const std::vector<PlaylistItem>& items = playlist_.rows();
    static const std::string kNoPath;
    for (size_t i = 0; i < count; ++i) {
        RowRecord& record = rows_[i];
        const std::string& path = i < items.size() ? items[i].path : kNoPath;
        // `filled` matters for a new record on an empty path: the paths already compare equal
        // although no lookup has been made.
        if (record.filled && record.path == path) continue;
        record.path = path;
        record.key = SlashedKey(path);
        const auto found = path_map_.find(record.key);
        record.group = found != path_map_.end() ? found->second.group : -1;
        record.position = found != path_map_.end() ? found->second.position : -1;
        record.filled = true;
        rebuild_row_map = true;
    }
    if (rebuild_row_map) {
        // One changed row rebuilds the whole map, because of duplicates. If rows 2 and 5 share a
        // path, the map names row 2; once row 2 gets another path, row 5 has to take over, which
        // erasing a single key would miss.
        row_map_.clear();
        for (size_t i = 0; i < count; ++i) {
            if (!rows_[i].key.empty()) row_map_.try_emplace(rows_[i].key, static_cast<int32_t>(i));
        }
    }
    rows_fresh_ = true;
    // Stores the values loaded before the walk, so a change that lands during it still shows as a
    // difference on the next call.
    generation_seen_ = generation;
    document_seen_ = document;
    ++row_remaps_;
}

void ShotGroupIndex::Refresh(int32_t frame) {
    const void* matrix = sources_.matrix_identity ? sources_.matrix_identity() : nullptr;
    // built_ is tested separately because matrix_seen_ starts as null, and a null matrix would
    // otherwise look already built.
    if (!built_ || matrix != matrix_seen_) {
        // The board's mutex is taken inside read_filing and let go before
        // the playlist's: the two are never held together.
        RebuildGroups(sources_.read_filing ? sources_.read_filing() : VersionFiling{}, matrix);
    }
    const int64_t count = sources_.request_change_count ? sources_.request_change_count() : 0;
    if (!labels_fresh_ || count != request_count_seen_) RefreshLabels(count);
    {
        // The size is read under the same lock as the rows, so the count given to MapRows fits the
        // rows it walks.
        std::lock_guard<std::recursive_mutex> lock(playlist_.RowMutex);
        MapRows(static_cast<int32_t>(playlist_.size()));
    }
    last_refresh_frame_ = frame;
    refreshed_once_ = true;
}

const ShotGroup* ShotGroupIndex::GroupOfRow(int32_t row, int32_t& position) {
    const int32_t frame = sources_.interface_frame ? sources_.interface_frame() : 0;
    // Without an interface_frame source the frame stays 0, so only the first call refreshes.
    if (!refreshed_once_ || frame != last_refresh_frame_) Refresh(frame);
    // Set before the checks, so each null return comes with position -1.
    position = -1;
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
    const RowRecord& record = rows_[static_cast<size_t>(row)];
    if (record.group < 0 || static_cast<size_t>(record.group) >= groups_.size()) return nullptr;
    position = record.position;
    return &groups_[static_cast<size_t>(record.group)];
}

int32_t ShotGroupIndex::RowOfVersion(const ShotGroup& group, int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= group.paths.size()) return -1;
    const std::string& path = group.paths[static_cast<size_t>(position)];
    if (path.empty()) return -1;
    // The mutex is recursive, so a thread that already holds it can call this. It covers both the
    // lookup and the comparison with the live rows.
    std::lock_guard<std::recursive_mutex> lock(playlist_.RowMutex);
    const std::string& key = group.keys[static_cast<size_t>(position)];
    int32_t row = -1;
    if (!key.empty()) {
        const auto found = row_map_.find(key);
        if (found != row_map_.end()) row = found->second;
    }
    // Rows added or changed since the last mapping: ask the playlist itself.
    if (rows_.size() != playlist_.size()) return PlaylistRowOfPath(playlist_, path);
    // The counts are equal at this point, so `row` is in range for both lists. An equal count can
    // still hide a replaced or reordered path, hence the comparison with the recorded one.
    if (row >= 0 && playlist_.at(static_cast<uint64_t>(row)).path != rows_[static_cast<size_t>(row)].path) {
        return PlaylistRowOfPath(playlist_, path);
    }
    return row;
}

ShotGroupIndex& ShotGroups() {
    // Built on the first call, which is also when the playlist is fetched; later calls return the
    // same index.
    static ShotGroupIndex index(Playlist());
    return index;
}

void SetShotGroupSources(ShotGroupSources sources) { ShotGroups().SetSources(std::move(sources)); }

const ShotGroup* ShotGroupOfRow(int32_t row, int32_t& position) { return ShotGroups().GroupOfRow(row, position); }
