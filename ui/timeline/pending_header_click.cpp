#include "ui/timeline/pending_header_click.h"

#include <imgui.h>

namespace {

bool IsHeaderButtonId(const std::string& id) {
    return id.rfind("##eye_", 0) == 0 || id.rfind("##vol_", 0) == 0 || id.rfind("##wave_", 0) == 0;
}

}  // namespace

void PendingHeaderClicks::Record(int32_t track, const std::string& id, int64_t frame) {
    if (track < 0 || track > 1) return;
    clicks_[track] = {id, frame};
}

bool PendingHeaderClicks::Take(int32_t track, const std::string& id, int64_t frame) {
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

PendingHeaderClicks& TrackHeaderPendingClicks() {
    static PendingHeaderClicks clicks;
    return clicks;
}

bool PendingHeaderClick(int32_t track, const std::string& id) {
    const int64_t frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    return TrackHeaderPendingClicks().Take(track, id, frame);
}
