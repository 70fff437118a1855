// The studio's path rules as the manager hands them to a load.
#include "playlist/playlist_manager.h"

std::vector<PathRule> PlaylistManager::CurrentPathRules() const {
    // The provider reads the tracker settings; it is set once at start, so
    // no lock is needed to call it and none is held while it reads.
    if (!path_rules_provider) return {};
    return path_rules_provider();
}
