/*
 * Forwards each playlist or track question to the reader installed for it, or gives an empty
 * answer when that reader is unset. The installed set lives in one process-wide slot, which
 * SetClipListHooks fills and the other functions query anew on every call. Readers are tested one
 * by one, so a partly filled set works too.
 */
#include "media/decode/tracks/clip_list_hooks.h"

#include <utility>

#include "media/readers/installed_hooks.h"

namespace {

InstalledHooks<ClipListHooks>& Slot() {
    static auto* const slot = new InstalledHooks<ClipListHooks>();
    return *slot;
}

}  // namespace

void SetClipListHooks(ClipListHooks hooks) { Slot().Install(std::move(hooks)); }

std::vector<std::string> PlaylistRowPaths() {
    // Held in a local so the test and the call use the same set even if another is installed in
    // between.
    const auto hooks = Slot().Current();
    return hooks->row_paths ? hooks->row_paths() : std::vector<std::string>();
}

int32_t PlaylistRowCount() {
    const auto hooks = Slot().Current();
    return hooks->row_count ? hooks->row_count() : 0;
}

std::string PlaylistRowPath(int32_t row) {
    const auto hooks = Slot().Current();
    return hooks->row_path ? hooks->row_path(row) : std::string();
}

int32_t PlaylistRowStartFrame(int32_t row) {
    const auto hooks = Slot().Current();
    return hooks->row_start_frame ? hooks->row_start_frame(row) : -1;
}

std::optional<int32_t> PlaylistRowFirstFrameNumber(int32_t row) {
    const auto hooks = Slot().Current();
    return hooks->row_first_frame_number ? hooks->row_first_frame_number(row) : std::nullopt;
}

std::optional<int32_t> PlaylistCurrentFirstFrameNumber() {
    const auto hooks = Slot().Current();
    // This reader returns a plain int32_t, which has no common type with nullopt, so it is wrapped
    // first.
    return hooks->current_first_frame_number ? std::optional<int32_t>(hooks->current_first_frame_number())
                                             : std::nullopt;
}

int32_t PlaylistCurrentRow() {
    const auto hooks = Slot().Current();
    return hooks->current_row ? hooks->current_row() : -1;
}

std::string TrackFirstFrameFile(int track) {
    const auto hooks = Slot().Current();
    return hooks->first_frame_file ? hooks->first_frame_file(track) : std::string();
}

std::optional<uint64_t> InterfaceFrameCounter() {
    const auto hooks = Slot().Current();
    return hooks->interface_frame ? hooks->interface_frame() : std::nullopt;
}
