#include "app/viewport/viewer_notices_pass.h"

#include <algorithm>

#include <imgui.h>

#include "app/clip_switch/active_layer.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/preference_values/preference_values_live.h"
#include "app/shared_state/track_load_state.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_scratch_depth.h"
#include "playback/playlist_rows/playlist_access.h"
#include "viewer/cache_precision_notice.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/viewport/viewport_info_bar.h"
#include "app/viewport/viewport_overlays.h"
#include "review/annotations/wipe_divider.h"
#include "viewer/viewer_draw_state.h"

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "settings/preference_words.h"
#include "settings/session_config.h"
#include "ui/theme.h"
#include "viewer/view_switch.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_notices_view.h"

namespace {

constexpr int32_t kCacheHalf = 1;
constexpr int32_t kCacheFloat = 2;
constexpr int32_t kLoadAlpha = 3;
constexpr int32_t kDismissAlphaNotice = 4;
constexpr int32_t kDismissLayersNotice = 5;
constexpr int32_t kDismissPostedNotice = 6;

struct NoticesPass {
    ViewerNoticesState state;
    std::string report;
    // Dismissed for the shot on screen; cleared when the row changes.
    int32_t row_seen = -2;
    bool alpha_dismissed = false;
    bool layers_dismissed = false;
    ScreenRect stack;  // the cards or their pill as drawn
    int64_t stack_frame = -1;
};

// What decoding learnt about the edited track's clip: the record the film
// thread or decode worker stored for its path, else the row loader's flags.
struct EditedClipFacts {
    std::string path;
    bool alpha = false;
    bool precise = false;
};

EditedClipFacts EditedTrackFacts(const MainLoopState& state, const ClipFacts& clip) {
    const bool track_b = state.edit_target == 1;
    EditedClipFacts facts;
    facts.path = track_b ? clip.key_path_b : ShownRowPath();
    DecodeOptions record;
    if (!facts.path.empty() && ClipRecords().Get(facts.path, record)) {
        facts.alpha = record.has_alpha;
        facts.precise = record.precise_source;
    }
    const TrackPictureFlags& flags = track_b ? TrackLoads().flags_b : TrackLoads().flags_a;
    facts.alpha = facts.alpha || flags.has_alpha.load();
    facts.precise = facts.precise || flags.precise_source.load();
    return facts;
}

bool PrecisionWarningNow(const MainLoopState& state, const EditedClipFacts& clip) {
    const PreferenceValues& p = Preferences();
    CachePrecisionFacts facts;
    facts.cache_bit_depth = p.cache_bit_depth;
    facts.cache_float = p.cache_float;
    facts.save_ram = p.cache_8bit_save_ram;
    facts.clip_path = clip.path;
    const ViewerDrawState& draw = MainViewerDrawState();
    facts.graded = GradeBandsIn8Bit(state.edit_target == 1 ? draw.grade_b : draw.grade_a);
    facts.follows_precision = FramesFollowCachePrecision(DecodeSettings(), clip.precise, clip.path);
    return PrecisionWarningDue(facts);
}

// The cache's depth or alpha changes, is saved, and the frames are decoded again.
void ChangeCacheFormat(RAMCache* ram_cache, int32_t playhead, int32_t action) {
    const PreferenceValues before = CapturePreferenceValues();
    PreferenceValues after = before;
    if (action == kLoadAlpha) {
        after.load_alpha = true;
    } else {
        after.cache_bit_depth = action == kCacheFloat ? 32 : 16;
        after.cache_float = action == kCacheFloat;
    }
    ApplyPreferenceValues(before, after, {ram_cache, playhead});
    SaveSessionConfig(playhead);
}

void DismissAlphaNotice(NoticesPass& pass, int32_t playhead) {
    pass.alpha_dismissed = true;
    Preferences().dismissed_notices = Preferences().dismissed_notices.Load() | (1u << kDismissedAlphaBit);
    SaveSessionConfig(playhead);
}

void DismissLayersNotice(NoticesPass& pass, int32_t playhead) {
    pass.layers_dismissed = true;
    Preferences().dismissed_notices = Preferences().dismissed_notices.Load() | (1u << kDismissedLayersBit);
    SaveSessionConfig(playhead);
}

NoticesPass& Pass() {
    static NoticesPass pass;
    DOVRANE_MAIN_THREAD_STATIC(pass);
    return pass;
}

// The overlays over the viewer that the cards keep clear of: the info line,
// the info bar and the view switch. The toasts are a layer of their own over
// everything: a passing toast moves no card from under the pointer. The technical check's card
// keeps clear of the cards instead: it comes once the clip is read through,
// and moving the cards then would take their buttons from under the pointer.
std::vector<SessionUiRect> NoticeObstacles() {
    std::vector<SessionUiRect> obstacles;
    const auto take = [&obstacles](const ScreenRect& r) {
        if (!r.IsEmpty()) obstacles.push_back(SessionUiRect{r.x0, r.y0, r.x1, r.y1, true});
    };
    take(InfoLineBox());
    take(InfoBarRect());
    // The view switch is drawn after the viewer window: its last drawing.
    const ViewSwitchPublished& chip = PublishedViewSwitch();
    if (chip.drawn_frame >= ImGui::GetFrameCount() - 2) take(chip.drawn);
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
    const WipeViewGeometry view{
        p.x, p.y, p.width, p.height, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    const WipeHalfPlanes sides = WipeSides(view, state.wipe_angle, state.wipe_position);
    return BoundsInside(picture, sides.b);
}

void DrawViewerOverlays(const MainLoopState& loop_state, const ClipFacts& facts, RAMCache* ram_cache,
                        const SessionUiRect& track_b_empty_side) {
    const float ui_scale = loop_state.ui_scale;
    NoticesPass& pass = Pass();
    if (const int32_t row = CurrentRowOnScreen(); row != pass.row_seen) {
        pass.row_seen = row;
        pass.alpha_dismissed = pass.layers_dismissed = false;
    }
    const EditedClipFacts clip = EditedTrackFacts(loop_state, facts);
    ViewerNoticesInputs inputs;
    inputs.essential_level = InterfaceLevel() == kInterfaceEssential;
    inputs.notifications_enabled = Preferences().enable_chat_notifications;
    inputs.precision_due = PrecisionWarningNow(loop_state, clip);
    inputs.alpha_detected = clip.alpha;
    inputs.alpha_loaded = Preferences().load_alpha;
    inputs.alpha_dismissed = pass.alpha_dismissed;
    inputs.persistent_dismissals = Preferences().dismissed_notices.Load();
    for (const ViewerNoticeNow& notice : CurrentViewerNotices())
        inputs.posted.push_back(
            {notice.text, SecondsSinceStart() - notice.shown_at, static_cast<int32_t>(notice.subject)});
    inputs.layers_detected = ShownPictureHasLayers();
    inputs.layers_dismissed = pass.layers_dismissed;
    if (inputs.layers_detected) inputs.layer_name = ActiveLayerName(loop_state);

    ViewerNoticesModel model;
    model.scale = ui_scale;
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    model.viewer = SessionUiRect{position.x, position.y, position.x + size.x, position.y + size.y, true};
    model.notices = BuildViewerNotices(inputs);
    model.track_b_empty_side = track_b_empty_side;
    model.obstacles = NoticeObstacles();
    if (const ScreenRect check = TechnicalCheckCard(); !check.IsEmpty())
        model.track_b_obstacles.push_back(SessionUiRect{check.x0, check.y0, check.x1, check.y1, true});
    if (inputs.essential_level) {
        const std::vector<SessionUiRect> above = EssentialOverlaysAbovePicture();
        model.obstacles.insert(model.obstacles.end(), above.begin(), above.end());
    }

    const ViewerNoticesOutput out = DrawViewerNotices(model, pass.state);
    if (out.action == kCacheHalf || out.action == kCacheFloat || out.action == kLoadAlpha)
        ChangeCacheFormat(ram_cache, loop_state.current_frame, out.action);
    if (out.action == kDismissAlphaNotice) DismissAlphaNotice(pass, loop_state.current_frame);
    if (out.action == kDismissPostedNotice && out.card >= 0 && model.notices[out.card].posted_subject >= 0)
        DismissViewerNoticeAbout(static_cast<NoticeSubject>(model.notices[out.card].posted_subject));
    if (out.action == kDismissLayersNotice) DismissLayersNotice(pass, loop_state.current_frame);
    pass.report = ViewerNoticesReportJson(model, pass.state, out, static_cast<uint64_t>(ImGui::GetFrameCount()));
    const SessionUiRect& stack = out.layout.pill ? out.layout.pill_box : out.layout.stack;
    pass.stack = out.layout.shown && stack.drawn ? ScreenRect{stack.x0, stack.y0, stack.x1, stack.y1} : ScreenRect{};
    pass.stack_frame = ImGui::GetFrameCount();
}

ScreenRect ViewerNoticesStack() {
    const NoticesPass& pass = Pass();
    return pass.stack_frame >= ImGui::GetFrameCount() - 1 ? pass.stack : ScreenRect{};
}

std::string ViewerNoticesReportText() { return Pass().report; }
