#include "app/loop/viewer_notices_pass.h"

#include <algorithm>

#include <imgui.h>

#include "app/loop/active_layer.h"
#include "app/loop/essential_panels_state.h"
#include "app/loop/main_loop_state.h"
#include "app/loop/viewport_info_bar.h"
#include "app/loop/viewport_overlays.h"
#include "viewer/toast_overlay.h"
#include "review/annotations/wipe_divider.h"
#include "viewer/viewer_draw_state.h"

#include "foundation/debug_log.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "settings/preference_words.h"
#include "settings/session_config.h"
#include "ui/theme.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_notices_view.h"

namespace {

constexpr int32_t kDismissLayersNotice = 5;
constexpr int32_t kDismissPostedNotice = 6;

struct NoticesPass {
    ViewerNoticesState state;
    std::string report;
};

// The multi-layer notice once dismissed stays away, in this run and the
// next ones, until the preferences' Reset Dismissed Notices.
bool LayersNoticeDismissed() { return (Preferences().dismissed_notices.Load() & (1u << kDismissedLayersBit)) != 0; }

void DismissLayersNotice(int32_t playhead) {
    Preferences().dismissed_notices = Preferences().dismissed_notices.Load() | (1u << kDismissedLayersBit);
    SaveSessionConfig(playhead);
}

NoticesPass& Pass() {
    static NoticesPass pass;
    return pass;
}

// The overlays over the viewer that the cards keep clear of: the info line,
// the info bar and the toasts.
std::vector<SessionUiRect> NoticeObstacles() {
    std::vector<SessionUiRect> obstacles;
    const auto take = [&obstacles](const ScreenRect& r) {
        if (!r.IsEmpty()) obstacles.push_back(SessionUiRect{r.x0, r.y0, r.x1, r.y1, true});
    };
    take(InfoLineBox());
    take(InfoBarRect());
    if (ToastOverlayRect().drawn) obstacles.push_back(ToastOverlayRect());
    return obstacles;
}

// The bounds of the rectangle's part inside the half plane: its corners
// inside and the points where its edges cross the plane's line.
SessionUiRect BoundsInside(const SessionUiRect& r, const HalfPlane& side) {
    const float xs[] = {r.x0, r.x1, r.x1, r.x0}, ys[] = {r.y0, r.y0, r.y1, r.y1};
    SessionUiRect box{r.x1, r.y1, r.x0, r.y0, false};
    auto take = [&box](float x, float y) {
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y), true};
    };
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float di = side.a * xs[i] + side.b * ys[i] + side.c, dj = side.a * xs[j] + side.b * ys[j] + side.c;
        if (di >= 0.0f) take(xs[i], ys[i]);
        if ((di < 0.0f) != (dj < 0.0f)) {
            const float t = di / (di - dj);
            take(xs[i] + t * (xs[j] - xs[i]), ys[i] + t * (ys[j] - ys[i]));
        }
    }
    return box.drawn && box.x1 > box.x0 && box.y1 > box.y0 ? box : SessionUiRect{};
}

// At the Essential level the toolbar and the context line sit over the
// picture's top: the cards go below them so that both stay usable (the
// layer chooser is at the toolbar's right end, where the cards would lie).
std::vector<SessionUiRect> EssentialOverlaysAbovePicture() {
    std::vector<SessionUiRect> obstacles;
    const EssentialDrawn& drawn = EssentialLastDrawn();
    const int64_t frame = ImGui::GetFrameCount();
    const auto add = [&obstacles](const ItemRect& r) {
        if (r.drawn) obstacles.push_back(SessionUiRect{r.min_x, r.min_y, r.max_x, r.max_y, true});
    };
    if (frame - drawn.toolbar_frame <= 2) add(drawn.toolbar.bar);
    if (frame - drawn.context_frame <= 2) add(drawn.context_line.line);
    return obstacles;
}

}  // namespace

SessionUiRect TrackBEmptySide(const MainLoopState& state, bool track_b_empty) {
    const PictureRect& p = state.picture_rect;
    if (!state.ab_compare_on || !track_b_empty || state.ab_view == 0 || p.width <= 1.0f || p.height <= 1.0f) return {};
    const SessionUiRect picture{p.x, p.y, p.x + p.width, p.y + p.height, true};
    if (state.ab_view == 2) return picture;
    const ViewerDrawState& viewer = MainViewerDrawState();
    const WipeViewGeometry view{p.x, p.y, p.width, p.height, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    const WipeHalfPlanes sides = WipeSides(view, state.wipe_angle, state.wipe_position);
    return BoundsInside(picture, sides.b);
}

void DrawViewerNoticesPass(const MainLoopState& loop_state, const SessionUiRect& track_b_empty_side) {
    const float ui_scale = loop_state.ui_scale;
    NoticesPass& pass = Pass();
    // The cache, alpha and layer notices come with the overlay pass; the
    // posted notice is the one every part of the player uses.
    ViewerNoticesInputs inputs;
    inputs.essential_level = InterfaceLevel() == kInterfaceEssential;
    inputs.notifications_enabled = Preferences().enable_chat_notifications;
    const ViewerNoticeNow notice = CurrentViewerNotice();
    inputs.notice_text = notice.text;
    inputs.notice_age = SecondsSinceStart() - notice.shown_at;
    inputs.layers_detected = ShownPictureHasLayers();
    inputs.layers_dismissed = LayersNoticeDismissed();
    if (inputs.layers_detected) inputs.layer_name = ActiveLayerName(loop_state);

    ViewerNoticesModel model;
    model.scale = ui_scale;
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    model.viewer = SessionUiRect{position.x, position.y, position.x + size.x, position.y + size.y, true};
    model.notices = BuildViewerNotices(inputs);
    model.track_b_empty_side = track_b_empty_side;
    model.obstacles = NoticeObstacles();
    if (inputs.essential_level) {
        const std::vector<SessionUiRect> above = EssentialOverlaysAbovePicture();
        model.obstacles.insert(model.obstacles.end(), above.begin(), above.end());
    }

    const ViewerNoticesOutput out = DrawViewerNotices(model, pass.state);
    if (out.action == kDismissPostedNotice) DismissViewerNotice();
    if (out.action == kDismissLayersNotice) DismissLayersNotice(loop_state.current_frame);
    pass.report = ViewerNoticesReportJson(model, pass.state, out, static_cast<uint64_t>(ImGui::GetFrameCount()));
}

std::string ViewerNoticesReportText() { return Pass().report; }
