#include "model/playlist_item.h"

PlaylistItem PlaylistItemForPath(std::string path) {
    PlaylistItem item;
    item.path = std::move(path);
    return item;
}
