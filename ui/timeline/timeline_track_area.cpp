// The Timeline tab's track area: how much room the rows get, and the hand-off
// of row A (and row B while comparing) to the track rows; and how much of the
// window lies above and below them.
#include <algorithm>
#include <optional>
#include <vector>

#include <imgui.h>

#include "playback/ab_compare/ab_compare_state.h"
#include "playback/toolbar/classic_toolbar_metrics.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/transport/playback_range.h"
#include "playback/timeline/scrub_position.h"
#include "playback/timeline/timeline_panel_texts.h"
#include "playback/timeline/timeline_sources.h"
#include "playback/toolbar/toolbar_geometry.h"
#include "playback/timeline/track_area_fit.h"
#include "playback/timeline/track_view_flags.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "ui/interface_helpers.h"
#include "ui/panel_tab_bar_metrics.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/timeline_panel_detail.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "ui/toolkit/fitted_caption.h"

namespace timeline_panel_detail {
namespace {

struct TrackMedia {
    bool holds_movie = false;
    std::string movie_path;
};

TrackMedia MediaOf(int track) {
    TrackMovieState& movies = TrackMovies();
    TrackMedia media;
    media.holds_movie = track == 0 ? movies.movie_a.load() : movies.movie_b.load();
    if (media.holds_movie) media.movie_path = movies.MoviePath(track);
    return media;
}

bool AudioRowWanted(int track, const TrackMedia& media) {
    std::optional<bool> has_sound;
    if (!media.movie_path.empty()) has_sound = FilmThreads().audio_presence.Lookup(media.movie_path);
    const int32_t state = TrackAudioState(!media.movie_path.empty(), has_sound.has_value(), has_sound.value_or(false));
    const TrackViewFlags& flags = TimelineTracks().tracks[static_cast<size_t>(track)];
    return UpdateAudioRowWanted(state, flags.expanded, flags.audio_row_shown,
                                TimelinePanelKept().audio_was_present[static_cast<size_t>(track)]);
}

// Track 0 is A, track 1 is B.
TimelineTrackRowCall TrackRowCallOf(int track, const TabFrame& frame, const TrackMedia& media) {
    const bool track_a = track == 0;
    TimelineTrackRowCall call;
    call.letter = track_a ? "A" : "B";
    call.clip_label = TrackRowLabel(track_a, ClipFileFirstPath(track_a ? frame.files_a : frame.files_b),
                                    media.holds_movie, media.movie_path);
    call.track_a = track_a;
    call.flags = &TimelineTracks().tracks[static_cast<size_t>(track)];
    call.track_index = track;
    call.audio_row = track_a ? frame.fit.audio_a : frame.fit.audio_b;
    return call;
}

void DrawRows(TabFrame& frame, const TrackMedia& media_a, const TrackMedia& media_b, bool ab_mode) {
    const TimelinePanelHooks& hooks = CurrentTimelinePanelHooks();
    TrackRowContext row;
    row.video_rows_height = frame.fit.video_rows_height;
    row.video_rows = frame.fit.rows;
    row.themed = frame.layout.themed;
    row.audio_row_height = frame.fit.audio_row_height;
    row.strip_left = frame.layout.strip.x0;
    row.strip_width = frame.layout.strip.Width();
    row.running_y = ImGui::GetCursorScreenPos().y;
    const bool b_sequence = frame.files_b != nullptr && !frame.files_b->empty();
    row.track_b_has_media = !media_b.movie_path.empty() || b_sequence;
    row.context = frame.context;
    const RangeEdgesX edges =
        RangeEdgesOnStrip(CurrentPlaybackRange(), frame.count, frame.layout.strip.x0, frame.layout.strip.Width());
    row.in_x = edges.in_x;
    row.out_x = edges.out_x;
    row.content_left = frame.layout.x0;
    row.content_width = frame.layout.width;
    row.draw_list = frame.track_draw_list;
    row.files_a = frame.files_a;
    row.files_b = frame.files_b;
    row.left_column = frame.layout.left_column;
    row.ab_with_empty_b = ab_mode && !row.track_b_has_media;
    row.area_top = frame.area_top;
    row.area_height = frame.fit.area_height;
    frame.rows_bottom = row.running_y;
    if (!frame.fit.fits || !hooks.track_row) return;

    TimelineTrackRowCall call_a = TrackRowCallOf(0, frame, media_a);
    if (!frame.fit.show_b) {
        hooks.track_row(call_a, row);
        frame.rows_bottom = row.running_y;
        return;
    }
    // Both tracks shown: each name, when cut, keeps what tells it from the other.
    TimelineTrackRowCall call_b = TrackRowCallOf(1, frame, media_b);
    const std::vector<std::size_t> starts = DistinctNameStarts({call_a.clip_label, call_b.clip_label});
    call_a.clip_label_distinct_start = starts[0];
    call_b.clip_label_distinct_start = starts[1];
    hooks.track_row(call_a, row);
    hooks.track_row(call_b, row);
    frame.rows_bottom = row.running_y;
}

}  // namespace

void DrawTrackArea(TabFrame& frame) {
    const TrackMedia media_a = MediaOf(0);
    const TrackMedia media_b = MediaOf(1);
    const bool wanted_a = AudioRowWanted(0, media_a);
    const bool wanted_b = AudioRowWanted(1, media_b);
    const AbCompareState* compare = LiveCompareState();
    const bool ab_mode = compare != nullptr && compare->ab_mode;

    frame.area_top = frame.layout.track_area_top;
    TrackAreaInput input;
    input.themed = frame.layout.themed;
    input.scale = frame.layout.s;
    input.available = frame.layout.y0 + frame.content_height - frame.area_top;
    input.ab_mode = ab_mode;
    input.audio_a_wanted = wanted_a;
    input.audio_b_wanted = wanted_b;
    input.audio_row_min = frame.layout.audio_row_min;
    frame.fit = FitTrackArea(input);
    frame.line_x = PlayheadX(CurrentFrame(frame), frame.count, frame.layout.strip.x0, frame.layout.strip.Width());

    ImGui::SetCursorScreenPos(ImVec2(frame.layout.x0, frame.area_top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::BeginChild("##TimelineTracks", ImVec2(std::max(frame.layout.width, 1.0f), frame.fit.area_height), false);
    ImGui::PopStyleVar();  // the tracks' own: tooltips over them keep the theme's padding
    frame.track_draw_list = ImGui::GetWindowDrawList();
    frame.area_top = ImGui::GetCursorScreenPos().y;
    DrawRows(frame, media_a, media_b, ab_mode);
    ImGui::SetCursorScreenPos(ImVec2(frame.layout.x0, frame.area_top));
    ImGui::Dummy(ImVec2(0.0f, std::max(frame.rows_bottom - frame.area_top, 0.0f)));
    ImGui::EndChild();
}

}  // namespace timeline_panel_detail

namespace {

// The size the Timeline window's text is drawn at: the interface's default
// font, which the window keeps, known as soon as the fonts are built and
// outside any window.
float DefaultFontSize() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImFont* font = io.FontDefault;
    if (font == nullptr && io.Fonts != nullptr && !io.Fonts->Fonts.empty()) font = io.Fonts->Fonts[0];
    return font != nullptr ? font->FontSize * io.FontGlobalScale : ImGui::GetFontSize();
}

}  // namespace

float TimelineRowsOverhead(float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const bool themed = UsesThemedStyle();
    const PanelTabBarMetrics tabs = PanelTabBarMetricsFor(DefaultFontSize(), s);
    // The classic row shrinks only when the window is too narrow for it, so
    // its full height is the most it takes.
    const float toolbar =
        themed ? ToolbarBandFor(false, 0.0f, s).total_height : ToolbarMetrics(0.0f, s, s, false, false).button_height;
    TimelinePanelLayoutInput look;
    look.themed = themed;
    look.scale = s;
    const float header_and_strip = LayOutTimelinePanel(look).track_area_top;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The tab's body starts one item spacing of the window's style below the
    // bar: the tab item itself is laid out after the bar's own spacing is gone.
    const float tab_bar = tabs.bar_height + style.ItemSpacing.y;
    return 2.0f * style.WindowPadding.y + tab_bar + toolbar + timeline_panel_detail::kItemSpacing + header_and_strip;
}
