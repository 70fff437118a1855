/*
 * Draws one timeline track row per call of the track_row hook: header, lane, cache strip and audio
 * row, then moves running_y down for the next row. Header clicks are recorded first and consumed
 * by the row's own button code, which changes the shared track flags. Along the way the header,
 * row rectangle and cache summary are kept in static pairs, one entry per track, stamped with
 * frame numbers where age matters. The query functions at the end read those records and treat old
 * ones as not drawn. Everything here relies on running on the main thread.
 */
#include "app/timeline/timeline_track_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/compare/ab_difference_step.h"
#include "app/compare/compare_commands.h"
#include "app/compare/compare_row_as_b.h"
#include "app/shared_state/main_loop_state.h"
#include "app/timeline/track_version_choices.h"
#include "foundation/debug_log.h"
#include "media/decode/film_threads/audio_ring.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/main_thread.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/audio/playback_audio.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "playback/track_b/track_b_words.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "ui/timeline/transport_geometry.h"
#include "media/cache/ram_cache.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/timeline/in_out_handles.h"
#include "playback/timeline/scrub_position.h"
#include "playback/timeline/track_view_flags.h"
#include "settings/preference_store.h"
#include "ui/timeline/audio_spectrum_row.h"
#include "ui/timeline/audio_waveform_row.h"
#include "ui/timeline/cached_frames_bar.h"
#include "ui/timeline/range_strip.h"
#include "ui/timeline/row_drop_target.h"
#include "ui/timeline/pending_header_click.h"
#include "ui/timeline/track_header.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr const char* kPinnedTip = "Track B is pinned: it stays when you change clips in the playlist. Click to unpin.";
constexpr const char* kUnpinnedTip =
    "Pin track B: keep this clip, its grade and the A/B view when you change clips in the playlist";

// Without the shipped picture icons the header draws its glyphs itself.
void DrawDrawnHeaderIcon(TrackHeaderIcon icon, ImDrawList* draw, float x0, float y0, float x1, float y1,
                         uint32_t colour) {
    const float w = x1 - x0, h = y1 - y0;
    const ImVec2 c((x0 + x1) / 2.0f, (y0 + y1) / 2.0f);
    // A tenth of the icon's height, but at least one pixel, so that small icons keep visible
    // strokes.
    const float line = std::max(h / 10.0f, 1.0f);
    switch (icon) {
        case TrackHeaderIcon::Eye:
            // The control points lie outside the box, but a quadratic curve goes just halfway
            // towards its control point. For a box 20 high, the control point is 3 above the top
            // and the lid's crest is 3.5 below it.
            draw->AddBezierQuadratic(ImVec2(x0, c.y), ImVec2(c.x, y0 - h * 0.15f), ImVec2(x1, c.y), colour, line);
            draw->AddBezierQuadratic(ImVec2(x0, c.y), ImVec2(c.x, y1 + h * 0.15f), ImVec2(x1, c.y), colour, line);
            draw->AddCircleFilled(c, h * 0.18f, colour);
            break;
        case TrackHeaderIcon::Pin:
            draw->AddCircleFilled(ImVec2(c.x, y0 + h * 0.3f), h * 0.28f, colour);
            draw->AddLine(ImVec2(c.x, y0 + h * 0.5f), ImVec2(c.x, y1), colour, line);
            break;
        case TrackHeaderIcon::Sound:
            draw->AddQuadFilled(ImVec2(x0, c.y - h * 0.15f), ImVec2(x0 + w * 0.3f, c.y - h * 0.15f),
                                ImVec2(x0 + w * 0.3f, c.y + h * 0.15f), ImVec2(x0, c.y + h * 0.15f), colour);
            // The cone's tip starts at 25% of the width and the body ends at 30%, so the two
            // shapes overlap and leave no gap.
            draw->AddTriangleFilled(ImVec2(x0 + w * 0.25f, c.y), ImVec2(x0 + w * 0.65f, y0), ImVec2(x0 + w * 0.65f, y1),
                                    colour);
            break;
        case TrackHeaderIcon::Wave:
            for (int bar = 0; bar < 4; ++bar) {
                // Four bars centred at 12.5%, 37.5%, 62.5% and 87.5% of the width. Their heights
                // alternate between 40% and 90% of the icon, because half is measured both ways
                // from the centre.
                const float bx = x0 + w * (0.125f + 0.25f * static_cast<float>(bar));
                const float half = h * (bar % 2 == 0 ? 0.2f : 0.45f);
                draw->AddLine(ImVec2(bx, c.y - half), ImVec2(bx, c.y + half), colour, line);
            }
            break;
    }
}

void DrawTrackHeaderIconTexture(TrackHeaderIcon icon, ImDrawList* draw, float x0, float y0, float x1, float y1,
                                uint32_t colour) {
    IconId id = IconId::kEye;
    if (icon == TrackHeaderIcon::Sound) id = IconId::kSound;
    if (icon == TrackHeaderIcon::Wave) id = IconId::kWave;
    if (icon == TrackHeaderIcon::Pin) id = IconId::kPin;
    const TextureInfo& texture = IconTexturesOf(id).normal;
    // Zero is not a name OpenGL gives to a generated texture, so it stands for an icon without a
    // picture.
    if (texture.texture == 0) {
        DrawDrawnHeaderIcon(icon, draw, x0, y0, x1, y1, colour);
        return;
    }
    draw->AddImage(GlTextureId(texture.texture), ImVec2(x0, y0), ImVec2(x1, y1), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
                   colour);
}

void TogglePin(MainLoopState& state) {
    // Pinning needs a clip on B, but unpinning goes through without one, so a pin cannot get stuck
    // on an empty track.
    if (!state.track_b_pinned && !TrackBHasSource()) return;
    state.track_b_pinned = !state.track_b_pinned;
    WriteInfoLog(std::string("[A/B] track B ") + (state.track_b_pinned ? "pinned" : "unpinned") + " (timeline)");
}

// The header's eye, sound and waveform clicks wait for the row's own buttons.
void RecordHeaderClicks(const TimelineTrackRowCall& call, const TrackHeaderOut& out) {
    const int64_t frame = ImGui::GetFrameCount();
    // The ids built from this letter must match those that RunRowEye and RunRowSoundButtons ask
    // for; a click recorded under another id would not be found there.
    const std::string letter = call.letter;
    if (out.eye_clicked) TrackHeaderPendingClicks().Record(call.track_index, "##eye_" + letter, frame);
    if (out.hear_clicked) TrackHeaderPendingClicks().Record(call.track_index, "##vol_" + letter, frame);
    if (out.equalizer_clicked) TrackHeaderPendingClicks().Record(call.track_index, "##wave_" + letter, frame);
}

// Every row has the themed header, which draws the row's eye button: the
// row takes the click the header saw.
void RunRowEye(const TimelineTrackRowCall& call) {
    // Consuming comes first in the condition, so the click is used up even when the row has no
    // flags to change.
    if (ConsumeHeaderClick(call.track_index, std::string("##eye_") + call.letter) && call.flags != nullptr)
        call.flags->video_visible = !call.flags->video_visible;
}

// The audio row's speaker (solo) and equalizer buttons, drawn by the header.
void RunRowSoundButtons(const MainLoopState& state, const TimelineTrackRowCall& call, bool ctrl) {
    if (call.flags == nullptr) return;
    TimelineTrackFlags& tracks = TimelineTracks();
    if (ConsumeHeaderClick(call.track_index, std::string("##vol_") + call.letter)) {
        // While the overall sound is off, the track counts as silent whatever its own switch says.
        // A press then goes into the toggle as "off", matching the speaker state that the header
        // shows.
        call.flags->audio_on = tracks.sound_on && call.flags->audio_on;
        // The other track's switch is passed along too, since a solo or a press with Ctrl concerns
        // both speakers.
        ToggleWithModifier(call.flags->audio_on, tracks.tracks[call.track_index == 1 ? 0 : 1].audio_on, ctrl);
        // The overall switch is worked out again from the tracks after the change, with compare
        // taken into account because it decides whether B counts.
        tracks.sound_on = TracksSoundOn(tracks, state.ab_compare_on);
    }
    if (ConsumeHeaderClick(call.track_index, std::string("##wave_") + call.letter))
        call.flags->equalizer_shown = !call.flags->equalizer_shown;
}

// The order matters: clicks are recorded before the row code looks for them, and the Ctrl state is
// stored before the sound buttons read it.
void ApplyHeader(MainLoopState& state, const TimelineTrackRowCall& call, const TrackHeaderOut& out) {
    RecordHeaderClicks(call, out);
    RunRowEye(call);
    static bool ctrl_at_click[2] = {false, false};  // the click is taken a frame later
    DOVRANE_MAIN_THREAD_STATIC(ctrl_at_click);
    // Written at a click and otherwise left alone, so the value from the click is still there when
    // the click is consumed, even if Ctrl has been released by then.
    if (out.hear_clicked) ctrl_at_click[call.track_index == 1 ? 1 : 0] = out.hear_ctrl;
    RunRowSoundButtons(state, call, ctrl_at_click[call.track_index == 1 ? 1 : 0]);
    if (out.expand_clicked && call.flags != nullptr) call.flags->expanded = !call.flags->expanded;
    if (out.tag_clicked) state.edit_target = call.track_index;
    if (out.pin_clicked) TogglePin(state);
    if (out.replace_clicked) AskVersionBFile();
    if (out.clear_clicked) {
        RAMCache* cache = FilmThreads().ram_cache.load();
        // Clearing needs the frame cache, so without one, or with nothing on B, the click has no
        // effect and nothing is logged.
        if (cache != nullptr && TrackBHasSource()) {
            ClearTrackB(state, *cache);
            WriteInfoLog("[A/B] track B cleared (timeline)");
        }
    }
}

// Maps a frame to the x of its left edge. With left 100, width 400 and 200 frames, frame 50 is at
// 200. An empty clip gives the left edge, which also avoids a division by zero.
float FrameX(int64_t frame, int64_t count, float left, float width) {
    if (count <= 0) return left;
    return left + width * static_cast<float>(frame) / static_cast<float>(count);
}

// Track B's lane: the differing frames as red blocks over the lane.
void DrawDifferenceRuns(ImDrawList* draw, const TrackRowContext& row, float top, float bottom, int64_t count) {
    // Noted before the loop, so the band counts as drawn even when there are no differing frames.
    NoteDifferenceBandDrawn();
    const uint32_t red = ThemePackedColourScaledAlpha(kThemeRed, 0.85f);
    for (const auto& run : DifferenceRunsShown()) {
        // A run holds its first and last frame, both included, so the right edge is that of the
        // frame after the last. On a 500 pixel strip of 1,000 frames, frame 10 alone spans 5 to
        // 5.5 and is widened to 6 to stay visible.
        const float x0 = FrameX(run[0], count, row.strip_left, row.strip_width);
        const float x1 =
            std::max(FrameX(static_cast<int64_t>(run[1]) + 1, count, row.strip_left, row.strip_width), x0 + 1.0f);
        // The blocks take the lower 35% of the lane, rounded to whole pixels: 14 of 40. The
        // thumbnails above them remain visible.
        draw->AddRectFilled(ImVec2(x0, bottom - std::round((bottom - top) * 0.35f)), ImVec2(x1, bottom), red);
    }
}

void DrawEmptyBLane(ImDrawList* draw, const TrackRowContext& row, float top, float bottom) {
    const ImVec2 size = ImGui::CalcTextSize(CompareDropHint());
    // A hint wider than the lane starts at its left edge instead of to the left of it, and the
    // clip rectangle cuts off the rest.
    const float x = row.strip_left + std::max((row.strip_width - size.x) / 2.0f, 0.0f);
    const ImVec4 clip(row.strip_left, top, row.strip_left + row.strip_width, bottom);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(x, (top + bottom - size.y) / 2.0f),
                  ThemeColorU32(kThemeDimText), CompareDropHint(), nullptr, 0.0f, &clip);
    ImGui::SetCursorScreenPos(ImVec2(row.strip_left, top));
    // ImGui does not accept an invisible button with a zero size, so both sides are at least one
    // pixel even in a collapsed lane.
    ImGui::InvisibleButton("##EmptyTrackBLane", ImVec2(std::max(row.strip_width, 1.0f), std::max(bottom - top, 1.0f)));
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) AskVersionBFile();
}

// The track's timeline thumbnails between the in and out points, from the panel's strip hook.
void DrawLaneThumbnails(const TimelineTrackRowCall& call, const TrackRowContext& row, float top, float bottom) {
    const TimelinePanelHooks& hooks = CurrentTimelinePanelHooks();
    // The hook is optional, and it takes the context by reference, so a missing context has to be
    // caught before the call.
    if (!hooks.thumbnail_strip || row.context == nullptr || bottom <= top) return;
    ThumbnailStripCall strip;
    strip.track = call.track_index;
    strip.draw_list = row.draw_list;
    strip.strip_left = row.strip_left;
    strip.strip_width = row.strip_width;
    strip.top = top;
    strip.height = bottom - top;
    strip.in_x = row.in_x;
    strip.out_x = row.out_x;
    strip.files_a = row.files_a;
    strip.files_b = row.files_b;
    hooks.thumbnail_strip(*row.context, strip);
}

void DrawLane(const TimelineTrackRowCall& call, const TrackRowContext& row, float top, float bottom) {
    ImDrawList* draw = row.draw_list != nullptr ? row.draw_list : ImGui::GetWindowDrawList();
    // A row without flags counts as visible. The header model makes the same choice, so the eye
    // and the lane agree.
    const bool visible = call.flags == nullptr || call.flags->video_visible;
    // The corner radius grows with the font: 4 pixels at size 13 or below, 8 at size 26. A hidden
    // track keeps its lane, just fainter.
    draw->AddRectFilled(ImVec2(row.strip_left, top), ImVec2(row.strip_left + row.strip_width, bottom),
                        ThemePackedColourScaledAlpha(kThemeFieldBackground, visible ? 1.0f : 0.45f),
                        std::round(4.0f * std::max(ImGui::GetFontSize() / 13.0f, 1.0f)));
    const bool b_shows_clip = !row.ab_with_empty_b && row.track_b_has_media;
    // Thumbnails are drawn after the background and before the difference blocks, since later
    // shapes in a draw list cover earlier ones.
    if (visible && (call.track_a || b_shows_clip)) DrawLaneThumbnails(call, row, top, bottom);
    if (call.track_a) return;
    if (row.ab_with_empty_b || !row.track_b_has_media) {
        DrawEmptyBLane(draw, row, top, bottom);
        return;
    }
    // Without a context the count is 0, which makes FrameX put both ends of a run at the left edge
    // of the strip.
    const int64_t count = row.context != nullptr ? row.context->frame_count : 0;
    DrawDifferenceRuns(draw, row, top, bottom, count);
}

// Collects what the header shows from the loop state, the track's flags and the row. Height is the
// full row including the audio part, which is why the title band gets the same value.
TrackHeaderModel HeaderModelOf(const MainLoopState& state, const TimelineTrackRowCall& call, const TrackRowContext& row,
                               float height) {
    TrackHeaderModel model;
    model.ui_scale = state.ui_scale;
    model.track = call.track_index;
    model.title = call.clip_label;
    model.title_distinct_start = call.clip_label_distinct_start;
    // The header fills the space left of the strip less a gap of 6 pixels: content at 10 and the
    // strip at 200 give 184. It is at least 1 wide in a narrow panel.
    model.width = std::max(row.strip_left - row.content_left - 6.0f, 1.0f);
    model.height = height;
    model.title_band_height = height;
    model.eye_on = call.flags == nullptr || call.flags->video_visible;
    model.expanded = call.flags == nullptr || call.flags->expanded;
    // Uses model.expanded, so that field has to be set before this one. A collapsed row reports no
    // audio, and neither does one whose audio height is zero.
    model.has_audio = call.audio_row && row.audio_row_height > 0.0f && model.expanded;
    // The speaker shows as on when both the overall sound and the track's own switch are on.
    // RunRowSoundButtons starts from the same combination.
    model.hear_on = TimelineTracks().sound_on && (call.flags == nullptr || call.flags->audio_on);
    model.equalizer_on = call.flags != nullptr && call.flags->equalizer_shown;
    model.graded = state.edit_target == call.track_index;
    model.show_track_b_chips = !call.track_a && row.track_b_has_media;
    model.pinned = state.track_b_pinned;
    model.pin_tooltip = state.track_b_pinned ? kPinnedTip : kUnpinnedTip;
    FillTrackChoosers(call.track_index, model);
    return model;
}

struct DrawnHeader {
    TrackHeaderOut out;
    // Far enough in the past that a header not drawn yet fails the four-frame test, even at frame
    // 0.
    int64_t frame = -1000;
};

// Index 1 is track B and any other number means A, so a wrong track number cannot read past the
// pair. The other per-track records here follow the same rule.
DrawnHeader& DrawnHeaderOf(int32_t track) {
    static DrawnHeader drawn[2];
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn[track == 1 ? 1 : 0];
}

nlohmann::json RectJson(const std::optional<TrackHeaderRect>& rect) {
    if (!rect) return nullptr;
    return nlohmann::json::array({rect->x0, rect->y0, rect->x1, rect->y1});
}

nlohmann::json HeaderJson(const TrackHeaderOut& out) {
    nlohmann::json items = nlohmann::json::object();
    // Items are keyed by label, so if two share a label the later one replaces the earlier.
    for (const auto& [label, rect] : out.items) items[label] = RectJson(rect);
    nlohmann::json overflow = nlohmann::json::array();
    for (const TrackHeaderItem item : out.overflow) overflow.push_back(TrackHeaderItemName(item));
    return {{"overflow", std::move(overflow)},
            {"box", RectJson(out.box)},
            {"eye", RectJson(out.eye)},
            {"tag", RectJson(out.tag)},
            {"expand", RectJson(out.expand)},
            {"version", RectJson(out.version)},
            {"layers", RectJson(out.layers)},
            {"hear", RectJson(out.hear)},
            {"equalizer", RectJson(out.equalizer)},
            {"pin", RectJson(out.pin)},
            {"replace", RectJson(out.replace)},
            {"clear", RectJson(out.clear)},
            {"row2", out.row2},
            {"row3", out.row3},
            {"more_button", RectJson(out.more)},
            {"more_open", out.more_open},
            {"title", out.title_shown},
            {"version_text", out.version_shown},
            {"item", std::move(items)}};
}

// The track's own frame count: its sequence's files, else the timeline's.
int64_t ClipFramesOf(const TimelineTrackRowCall& call, const TrackRowContext& row) {
    const SharedFileList& files = call.track_a ? row.files_a : row.files_b;
    const int64_t count = row.context != nullptr ? row.context->frame_count : 0;
    // A list with a single file does not count as a sequence and takes the timeline's count, as a
    // missing list does. A list of 48 files gives 48 even when the timeline is longer.
    return files != nullptr && files->size() > 1 ? static_cast<int64_t>(files->size()) : count;
}

CacheStripSummary& RowCacheSummary(int32_t track) {
    static CacheStripSummary summaries[2];
    DOVRANE_MAIN_THREAD_STATIC(summaries);
    return summaries[track == 1 ? 1 : 0];
}

// Comparing, each row shows its own clip's frames held in RAM along its top.
void DrawRowCacheStrip(const MainLoopState& state, const TimelineTrackRowCall& call, const TrackRowContext& row,
                       float top) {
    // Cleared before the early returns below, so a row that draws no strip this time does not go
    // on reporting the previous one.
    RowCacheSummary(call.track_index) = CacheStripSummary{};
    const int32_t place_of_strip = TrackCacheStripPlace(state.ab_compare_on, call.track_index, true);
    // Place 2 means that the strip belongs in the track's row. For any other place this function
    // leaves the drawing to others.
    if (place_of_strip != 2 || row.context == nullptr || row.context->ram_cache == nullptr) return;
    const std::string& path = call.track_a ? row.context->track_a_path : row.context->track_b_path;
    if (path.empty()) return;
    CacheBarPlace place;
    place.left = row.strip_left;
    place.width = row.strip_width;
    place.top = top;
    place.bottom = top + 2.0f;
    // Two lengths are handed over because they can differ: the clip's own frames and the frames
    // that the timeline strip spans.
    place.clip_frames = ClipFramesOf(call, row);
    place.count = row.context->frame_count;
    place.colour = ThemeColorU32(228);
    ImDrawList* draw = row.draw_list != nullptr ? row.draw_list : ImGui::GetWindowDrawList();
    CacheStripSummary summary = DrawCachedFramesBar(draw, row.context->ram_cache->CachedFrameList(path, 0), place);
    // The place is filled in here, after the bar is drawn, and TimelineLayoutStatusJson relies on
    // the 2 to choose the row's line over the ruler's.
    summary.place = place_of_strip;
    RowCacheSummary(call.track_index) = summary;
}

// The 1,024 samples from the playback position: A's whole sound when it is
// kept, else the track's ring; silence where nothing was written.
std::array<float, kSpectrumSamples> SpectrumSamplesOf(const TimelineTrackRowCall& call) {
    // The braces set every sample to zero, so whatever is not filled below stays silent.
    std::array<float, kSpectrumSamples> samples{};
    PlaybackAudioState& audio = PlaybackAudioShared();
    const int64_t position = audio.sample_position.load();
    if (call.track_index == 0) {
        if (const AudioSamples whole = audio.whole_tracks != nullptr ? audio.whole_tracks->CurrentSamples() : nullptr;
            whole && !whole->empty()) {
            // The kept sound is interleaved stereo, two values per frame, so 96,000 values are
            // 48,000 frames.
            const int64_t frames = static_cast<int64_t>(whole->size() / 2);
            for (int64_t k = 0; k < kSpectrumSamples; ++k) {
                const int64_t frame = position + k;
                // Positions before the start or past the end are skipped. At position -10 the
                // first ten samples stay zero and the eleventh is frame 0, the mean of its left
                // and right values.
                if (frame >= 0 && frame < frames)
                    samples[static_cast<size_t>(k)] = ((*whole)[frame * 2] + (*whole)[frame * 2 + 1]) * 0.5f;
            }
            return samples;
        }
    }
    const AudioRing* ring = call.track_index == 1 ? audio.ring_b : audio.ring_a;
    // Track B's ring is read just while B has a movie loaded, so that sound left in the ring is
    // not shown for an empty track.
    if (ring != nullptr && (call.track_index == 0 || TrackMovies().movie_b.load()))
        ReadMonoSamples(*ring, position, samples.data(), kSpectrumSamples);
    return samples;
}

void DrawRowAudio(const TimelineTrackRowCall& call, const TrackRowContext& row, float top) {
    if (!call.audio_row || row.audio_row_height <= 0.0f) return;
    WaveformRowPlace place;
    place.track = call.track_index;
    place.left = row.strip_left;
    place.width = row.strip_width;
    place.top = top;
    place.height = row.audio_row_height;
    place.in_x = row.in_x;
    place.out_x = row.out_x;
    place.clip_frames = ClipFramesOf(call, row);
    // The count is the timeline's length, whereas clip_frames above is the track's own, the same
    // pair that the cache strip uses.
    place.count = row.context != nullptr ? row.context->frame_count : 0;
    place.audio_on = call.flags == nullptr || call.flags->audio_on;
    place.scale = std::max(ImGui::GetFontSize() / 13.0f, 1.0f);
    ImDrawList* draw = row.draw_list != nullptr ? row.draw_list : ImGui::GetWindowDrawList();
    // The equalizer switch replaces the waveform with the spectrum in the same place. Samples are
    // gathered just for the spectrum.
    if (call.flags != nullptr && call.flags->equalizer_shown)
        DrawAudioSpectrumRow(draw, place, SpectrumSamplesOf(call));
    else
        DrawAudioWaveformRow(draw, place);
}

// A press on a lane scrubs while held; with Alt it hands the nearer in or
// out point to the range strip's drag instead.
void RunLaneScrub(const TimelineTrackRowCall& call, const TrackRowContext& row, float top, float bottom, bool locked) {
    // The button covers the whole lane and does the hit test for the scrub; nothing visible is
    // drawn by it. The track's letter keeps the ids of the two lanes apart.
    ImGui::SetCursorScreenPos(ImVec2(row.strip_left, top));
    ImGui::InvisibleButton((std::string("##lane_") + call.letter).c_str(),
                           ImVec2(std::max(row.strip_width, 1.0f), std::max(bottom - top, 1.0f)));
    PlayerContext* context = row.context;
    if (context == nullptr || context->current_frame == nullptr) return;
    const float mouse_x = ImGui::GetIO().MousePos.x;
    // Shared by both lanes, which works because ImGui has one active item at a time.
    static bool scrubbing = false;
    DOVRANE_MAIN_THREAD_STATIC(scrubbing);
    if (ImGui::IsItemActivated()) {
        if (ImGui::GetIO().KeyAlt && !locked) {
            // With in at x 100 and out at 300, a press at 180 is 80 from in and 120 from out, so
            // in is taken. At equal distance in wins as well, as the comparison is strict.
            const bool out = std::fabs(mouse_x - row.out_x) < std::fabs(mouse_x - row.in_x);
            StartInOutDrag(out ? kOutPoint : kInPoint, mouse_x);
            // Returning before scrubbing is set keeps the playhead still for the rest of this
            // press, although the lane stays the active item.
            return;
        }
        // Reached with Alt too when the points are locked, so such a press scrubs like a plain
        // one.
        scrubbing = true;
    }
    if (!ImGui::IsItemActive()) {
        // The lane that is not pressed also gets here while the button is held. Checking the mouse
        // keeps it from ending the other lane's scrub.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) scrubbing = false;
        return;
    }
    if (!scrubbing) return;
    *context->current_frame = FrameAtStripX(mouse_x - row.strip_left, row.strip_width, context->frame_count);
    // Playback stops with the scrub, as it would otherwise keep moving the playhead away from the
    // mouse.
    if (context->playing != nullptr) *context->playing = false;
}

struct DrawnRowRect {
    TrackRowRect rect;
    int frame = -1;
};
DrawnRowRect& DrawnRowRectOf(int32_t track) {
    static DrawnRowRect rects[2];  // main thread
    DOVRANE_MAIN_THREAD_STATIC(rects);
    return rects[track == 1 ? 1 : 0];
}

void RecordTrackRowRect(int32_t track, const TrackRowContext& row, float top, float bottom) {
    // The row is cut to the visible part of the panel. With the area from 100 to 300, a row from
    // 280 to 340 is kept as 280 to 300, and a row scrolled out entirely is stored as not valid.
    const float y0 = std::max(row.area_top, top), y1 = std::min(row.area_top + row.area_height, bottom);
    const TrackRowRect rect{row.content_left, y0, row.content_left + row.content_width, y1, y1 > y0};
    DrawnRowRectOf(track) = {rect, ImGui::GetFrameCount()};
}

// A playlist row dropped on track B's row, while comparing, goes on B.
void RunTrackBRowDrop(MainLoopState& state, const TrackRowContext& row, float top, float bottom) {
    const float x0 = row.content_left, x1 = row.content_left + row.content_width;
    const float y0 = std::max(row.area_top, top), y1 = std::min(row.area_top + row.area_height, bottom);
    const bool valid = y1 > y0;
    // The zone is reported before the early return, so a row scrolled out of view is passed on as
    // not valid instead of leaving an earlier zone standing.
    NoteTrackBRowDropZone(ItemRect{x0, y0, x1, y1, valid});
    if (!valid || DraggedPlaylistRowNow() < 0) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool inside = mouse.x >= x0 && mouse.x <= x1 && mouse.y >= y0 && mouse.y <= y1;
    // The four corners as x, y pairs, going round from the top left, for the outline of the
    // target.
    const float points[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    // The target is still submitted when not comparing or when the mouse is outside, but with
    // kRowDropNone as its kind.
    const RowDropResult drop = PlaylistRowDropTarget("##PlaylistRowOnTrackB", x0, y0, x1, y1,
                                                     state.ab_compare_on && inside ? kRowDropTrackBRow : kRowDropNone,
                                                     points, 4, state.ui_scale);
    if (drop.hovered) NoteRowHoversTrackB();
    RAMCache* cache = FilmThreads().ram_cache.load();
    // A drop needs both a row and the frame cache, which CompareRowAsB takes by reference.
    if (drop.row >= 0 && cache != nullptr) CompareRowAsB(state, *cache, drop.row, "track_b_row");
}

// Lays the row out from running_y downwards. The header comes first because its clicks may change
// flags or the clip; after that come the lane, its scrub button, the cache strip and the audio
// row, and last the recorded rectangle and the drop target, which need the row's final bottom
// edge.
void DrawTrackRow(MainLoopState& state, const TimelineTrackRowCall& call, TrackRowContext& row) {
    // At least one row, so the division below cannot be by zero. The share is rounded down to
    // whole pixels: 101 for two rows gives 50 each.
    const float rows = static_cast<float>(std::max(row.video_rows, 1));
    const float height = std::floor(row.video_rows_height / rows);
    const float top = row.running_y;
    ImGui::SetCursorScreenPos(ImVec2(row.content_left, top));
    TrackHeaderHooks hooks;
    hooks.draw_icon = DrawTrackHeaderIconTexture;
    const bool expanded = call.flags == nullptr || call.flags->expanded;
    const TrackRowControlsLayout layout =
        TrackRowLayout(height, std::max(row.audio_row_height, 0.0f), expanded, call.audio_row, state.ui_scale);
    // The header spans the audio row too, where its sound buttons belong.
    const TrackHeaderOut out = DrawTrackHeader(HeaderModelOf(state, call, row, layout.total_height), hooks);
    ApplyHeader(state, call, out);
    ApplyTrackChoosers(state, call.track_index, out);
    // Kept with its frame number for TrackHeadersJson and TrackHeaderBox, which are asked outside
    // this drawing.
    DrawnHeaderOf(call.track_index) = DrawnHeader{out, ImGui::GetFrameCount()};
    DrawLane(call, row, top + 1.0f, top + height - 1.0f);
    const bool empty_b = !call.track_a && (row.ab_with_empty_b || !row.track_b_has_media);
    // An empty B lane already has its own invisible button for the double click, and a scrub
    // button on the same spot would compete with it for the mouse.
    if (!empty_b)
        RunLaneScrub(call, row, top + 1.0f, top + height - 1.0f, state.in_out_locked || Preferences().lock_in_out);
    // Drawn after the lane, whose top edge it overlaps by one pixel, so the strip stays on top.
    DrawRowCacheStrip(state, call, row, top);
    if (layout.audio_shown) DrawRowAudio(call, row, top + height);
    const float bottom = top + layout.total_height;
    RecordTrackRowRect(call.track_index, row, top, bottom);
    if (!call.track_a) RunTrackBRowDrop(state, row, top, bottom);
    // The next row starts one pixel below this one, and its audio part is included in the
    // distance.
    row.running_y = bottom + 1.0f;
}

}  // namespace

void ConnectTimelineTrackRows(MainLoopState& state, TimelinePanelHooks& hooks) {
    // The hook keeps a reference to the loop state, so the state must live as long as the hooks
    // can be called.
    hooks.track_row = [&state](const TimelineTrackRowCall& call, TrackRowContext& row) {
        DrawTrackRow(state, call, row);
    };
}

nlohmann::json TrackHeadersJson() {
    nlohmann::json tracks = nlohmann::json::object();
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    for (const int32_t track : {0, 1}) {
        const DrawnHeader& drawn = DrawnHeaderOf(track);
        // A header drawn at frame 100 is reported up to frame 103; from 104 on the track is left
        // out of the result.
        if (now - drawn.frame >= 4) continue;
        nlohmann::json& json = tracks[track == 1 ? "b" : "a"];
        json = HeaderJson(drawn.out);
        json["video_visible"] = TimelineTracks().tracks[track == 1 ? 1 : 0].video_visible;
        // The rectangle expires sooner than the header, after two frames instead of three. At an
        // age of three frames the track is still listed, but its row_rect is null.
        const TrackRowRect row = TrackRowRectOf(track);
        json["row_rect"] = row.valid ? nlohmann::json::array({row.x0, row.y0, row.x1, row.y1}) : nlohmann::json();
        const CacheStripSummary& cache = RowCacheSummary(track);
        json["cache_strip"] = {{"place", cache.place},
                               {"cells", cache.cells},
                               {"skipped", cache.skipped},
                               {"left_x", cache.left_x},
                               {"right_x", cache.right_x}};
        const AudioRowSummary& audio = LastAudioRow(track);
        // The audio and spectrum rows carry their own frame numbers, so each key disappears by
        // itself when that row is no longer drawn, for example after switching between them.
        if (now - audio.frame < 4)
            json["audio_row"] = {
                {"rect", nlohmann::json::array({audio.x0, audio.y0, audio.x1, audio.y1})},
                {"peak", audio.peak},
                {"label", audio.label},
                {"label_drawn", audio.label_drawn},
                {"label_rect", audio.label_drawn ? nlohmann::json::array(
                                                       {audio.label_x0, audio.label_y0, audio.label_x1, audio.label_y1})
                                                 : nlohmann::json()}};
        const TrackViewFlags& flags = TimelineTracks().tracks[track == 1 ? 1 : 0];
        json["audio_on"] = flags.audio_on;
        json["equalizer_shown"] = flags.equalizer_shown;
        const SpectrumRowSummary& spectrum = LastSpectrumRow(track);
        if (now - spectrum.frame < 4) json["spectrum"] = {{"bars", spectrum.bars}, {"peaks", spectrum.peaks}};
    }
    return tracks;
}

std::optional<std::array<float, 4>> TrackHeaderBox(int32_t track) {
    const DrawnHeader& drawn = DrawnHeaderOf(track);
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // Empty for a header that is too old as well as for a recent one that reported no box.
    if (now - drawn.frame >= 4 || !drawn.out.box) return std::nullopt;
    const TrackHeaderRect& box = *drawn.out.box;
    return std::array<float, 4>{box.x0, box.y0, box.x1, box.y1};
}

std::optional<std::pair<float, float>> TrackHeaderCentre(int32_t track) {
    const std::optional<std::array<float, 4>> box = TrackHeaderBox(track);
    if (!box) return std::nullopt;
    // A box from (10, 20) to (110, 60) gives (60, 40).
    return std::make_pair(((*box)[0] + (*box)[2]) / 2.0f, ((*box)[1] + (*box)[3]) / 2.0f);
}

CacheStripSummary TrackRowCacheLine(int32_t track) {
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // The cache summary is judged by the age of the header, since DrawTrackRow refreshes both in
    // the same pass.
    if (now - DrawnHeaderOf(track).frame >= 4) return {};
    return RowCacheSummary(track);
}

TrackRowRect TrackRowRectOf(int32_t track) {
    const DrawnRowRect& drawn = DrawnRowRectOf(track);
    // The context is tested first because ImGui::GetFrameCount needs one. Without it the result is
    // an empty rectangle.
    const bool fresh = ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - drawn.frame <= 2;
    return fresh ? drawn.rect : TrackRowRect{};
}
