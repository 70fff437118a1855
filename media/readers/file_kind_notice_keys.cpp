/*
 * Tells new picture notices from repeated ones by a "kind:text" key, so the same kind with a
 * changed text, such as another file name, counts as new.
 */
#include "media/readers/file_kind_notice_keys.h"

#include <algorithm>

std::string_view PictureNoticeKindName(int32_t kind) {
    switch (kind) {
        case 0: return "precision";
        case 1: return "alpha";
        case 2: return "layers";
        case 3: return "media";
        default: return {};
    }
}

bool UpdateViewerNoticeKeys(ViewerNoticeCardState& card, const std::vector<PictureNotice>& notices) {
    std::vector<std::string> keys;
    keys.reserve(notices.size());
    bool any_new = false;
    for (const PictureNotice& notice : notices) {
        std::string key = std::string(PictureNoticeKindName(notice.kind)) + ":" + notice.text;
        const auto& previous = card.keys_last_seen;
        if (std::find(previous.begin(), previous.end(), key) == previous.end()) any_new = true;
        keys.push_back(std::move(key));
    }
    // Replaced even when nothing is new, so a notice that goes away and later returns draws
    // attention again.
    card.keys_last_seen = std::move(keys);
    if (notices.empty()) {
        // The key list is already empty here; `collapsed` keeps the user's choice.
        card.open = false;
        card.attention = false;
        return false;
    }
    if (!any_new) return false;
    card.collapsed = false;
    card.attention = true;
    return true;
}
