#include "ui/essential/note_editor_helpers.h"

#include "platform/main_thread.h"
#include "playlist/media_key.h"

namespace {

// One entry is enough: the editor asks for the row on screen every frame.
struct CachedEditorId {
    bool set = false;
    int32_t row = -1;
    std::string path;
    std::string id;
};

CachedEditorId& Cache() {
    static CachedEditorId cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

}  // namespace

std::string NoteEditorId(int32_t row, const PlaylistItem& item) {
    CachedEditorId& cache = Cache();
    if (cache.set && cache.row == row && cache.path == item.path) return cache.id;
    cache.set = true;
    cache.row = row;
    cache.path = item.path;
    cache.id = MediaKeyOf(item.path) + "#" + std::to_string(row);
    return cache.id;
}
