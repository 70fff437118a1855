#include "ui/timeline/pending_header_click.h"

#include <imgui.h>

#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/icon_textures.h"

namespace {

bool IsHeaderButtonId(const std::string& id) {
    return id.rfind("##eye_", 0) == 0 || id.rfind("##vol_", 0) == 0 || id.rfind("##wave_", 0) == 0;
}

}  // namespace

void TrackHeaderClicks::Record(int32_t track, const std::string& id, int64_t frame) {
    if (track < 0 || track > 1) return;
    clicks_[track] = {id, frame};
}

bool TrackHeaderClicks::Take(int32_t track, const std::string& id, int64_t frame) {
    if (track < 0 || track > 1) return false;
    Click& click = clicks_[track];
    if (click.frame < 0) return false;
    if (click.frame < frame - 1) {
        click = {};
        return false;
    }
    if (!IsHeaderButtonId(id) || click.id != id || click.frame > frame) return false;
    click = {};
    return true;
}

TrackHeaderClicks& TrackHeaderPendingClicks() {
    static TrackHeaderClicks clicks;
    return clicks;
}

bool TakeTrackHeaderClick(int32_t track, const std::string& id) {
    const int64_t frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    return TrackHeaderPendingClicks().Take(track, id, frame);
}

bool TrackHeaderButtonOrPendingClick(const HeaderButton& button, bool buttons_not_drawn) {
    if (buttons_not_drawn) return TakeTrackHeaderClick(button.track, button.id);
    static const IconTextures kNoPicture{};
    return DrawIconButton(button.id.c_str(), button.kind, button.size, button.active, button.has_menu, button.background,
                          button.picture != nullptr ? *button.picture : kNoPicture);
}
