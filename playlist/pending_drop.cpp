#include "playlist/pending_drop.h"

const char* DropModeName(DropMode mode) {
    switch (mode) {
        case DropMode::InsertAfterCurrent: return "insert_after_current";
        case DropMode::LoadOnTrackB: return "load_on_track_b";
        case DropMode::Default: break;
    }
    return "default";
}
