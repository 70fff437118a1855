/*
 * Holds the import list as parallel arrays of paths, ticks and textures that share one entry
 * index, and turns the ticked entries into playlist rows. ReplaceImportDirectoryList fills the
 * arrays and returns thumbnail requests; finished textures come in later through
 * SwapImportDirectoryTexture. The playlist and the deletion of textures are reached only through
 * the callbacks passed in.
 */
#include "playlist/import_directory.h"

#include <algorithm>
#include <utility>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "platform/main_thread.h"

namespace {

// A texture of 0 means the entry has no thumbnail yet, so it is not passed to the deleter.
void DeleteTextures(std::vector<uint32_t>& textures, const ImportTextureDeleter& delete_texture) {
    if (delete_texture) {
        for (const uint32_t texture : textures)
            if (texture != 0) delete_texture(texture);
    }
    textures.clear();
}

}  // namespace

ImportDirectoryModalState& ProcessImportDirectoryModal() {
    static ImportDirectoryModalState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

std::vector<ThumbnailRequest> ReplaceImportDirectoryList(ImportDirectoryState& state, std::vector<std::string> paths,
                                                         const ImportTextureDeleter& delete_texture) {
    // Has to run before the assign below, which overwrites the old texture numbers.
    DeleteTextures(state.textures, delete_texture);
    state.paths = std::move(paths);
    state.selected.assign(state.paths.size(), true);
    state.textures.assign(state.paths.size(), 0);
    std::vector<ThumbnailRequest> requests;
    if (state.paths.empty()) return requests;
    requests.reserve(state.paths.size());
    // Negative rows keep these requests apart from playlist rows, which count from 0: entry 0 asks
    // as -1, entry 4 as -5.
    for (size_t i = 0; i < state.paths.size(); ++i)
        requests.push_back(ThumbnailRequest{state.paths[i], -static_cast<int32_t>(i) - 1});
    state.open_request = true;
    return requests;
}

size_t ImportDirectoryListSize(const ImportDirectoryState& state) { return state.textures.size(); }

uint32_t SwapImportDirectoryTexture(ImportDirectoryState& state, size_t entry, uint32_t texture) {
    // A result for a list that was closed or replaced meanwhile is dropped.
    if (entry >= state.textures.size()) return texture;
    return std::exchange(state.textures[entry], texture);
}

bool IsImportVideoPath(std::string_view path) { return IsMovieExtension(LowerExtensionOf(path)); }

const char* ImportKindLabel(std::string_view path) { return IsImportVideoPath(path) ? "[Video]" : "[Sequence]"; }

float ImportListHeight(int32_t frame, int32_t appeared_frame, float footer_height, float available_height) {
    // A modal that appeared at frame 100 uses the first height for frames 100 to 102. From 103 on,
    // 500 available over a footer of 60 gives 440, while 120 available would give 60 and is raised
    // to 80.
    if (frame - appeared_frame < kImportListSettleFrames || footer_height <= 0.0f) return kImportListFirstHeight;
    return std::max(available_height - footer_height, kImportListLeastHeight);
}

bool AnyImportSelected(const ImportDirectoryState& state) {
    const size_t count = std::min(state.paths.size(), state.selected.size());
    for (size_t i = 0; i < count; ++i)
        if (state.selected[i]) return true;
    return false;
}

void SetAllImportSelected(ImportDirectoryState& state, bool selected) {
    std::fill(state.selected.begin(), state.selected.end(), selected);
}

int32_t ImportSelectedMedia(const ImportDirectoryState& state, bool replace_playlist,
                            const ImportDirectoryActions& actions) {
    // Read before anything is added, because the old count is also the index of the first new row.
    uint64_t old_count = actions.row_count ? actions.row_count() : 0;
    if (replace_playlist) {
        if (actions.clear_playlist) actions.clear_playlist();
        old_count = 0;
    }
    const size_t count = std::min(state.paths.size(), state.selected.size());
    for (size_t i = 0; i < count; ++i)
        if (state.selected[i] && actions.add_media) actions.add_media(state.paths[i]);

    const uint64_t rows = actions.row_count ? actions.row_count() : 0;
    if (rows == 0) return -1;
    // With 5 rows before and 7 after, row 5 is loaded. If nothing was added, 5 < 5 fails and the
    // answer is -1, so the current row is left alone.
    const int32_t row = replace_playlist ? 0 : (old_count < rows ? static_cast<int32_t>(old_count) : -1);
    if (row >= 0 && actions.load_row) actions.load_row(row);
    return row;
}

// With the textures emptied, a thumbnail that arrives late finds no entry and is handed back to
// its caller.
void CloseImportDirectory(ImportDirectoryState& state, const ImportTextureDeleter& delete_texture) {
    DeleteTextures(state.textures, delete_texture);
    state.paths.clear();
    state.selected.clear();
}
