/*
 * Builds the JSON answer to the status command from the main-loop state, the figures gathered for
 * the request, and reports other modules keep of themselves. StatusSnapshotJson assembles the tree
 * area by area; several steps put down a placeholder that a later step replaces or extends, so the
 * order of its calls matters. WriteStatusSnapshot drives it: it builds the tree, lets the
 * live-report callback change it, collects the members that already exist as JSON text, and writes
 * both into the caller's string in one go. Since module reports are read during the call, equal
 * arguments can give different answers at different moments.
 */
#include "foundation/build_version.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/steps/steps_report.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/automation/status/edit_command.h"
#include "app/automation/status/status_snapshot.h"
#include "app/automation/status/ram_fit_status.h"

#include "app/menu_bar/appearance_button.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/session_panels_window.h"
#include "app/layout/panel_edge_handles.h"
#include "app/viewport/viewport_edge_tabs.h"

#include <array>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/automation/status/version_board_status.h"
#include "settings/preference_store.h"
#include "app/compare/ab_labels.h"
#include "app/timeline/earlier_note_markers.h"
#include "app/windows/export_windows.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/playback/skip_tally_tick.h"
#include "app/compare/ab_difference_step.h"
#include "app/compare/compare_commands.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/input/click_to_drawn.h"
#include "app/input/pointer_input_record.h"
#include "app/shared_state/frame_wait_decision.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "app/timeline/timeline_track_rows.h"
#include "app/timeline/timeline_layout_status.h"
#include "app/playback/seek_timing.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "app/timeline/track_thumbnail_strip.h"
#include "app/memory/memory_upkeep.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "app/compare/track_b_version_step.h"
#include "app/compare/wipe_divider_menu.h"
#include "app/viewport/viewport_menu.h"
#include "app/shared_state/viewer_hit_step.h"
#include "app/viewport/scale_badge_layer.h"
#include "app/viewport/missing_frame_mark.h"
#include "app/viewport/pixel_probe.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_info_bar.h"
#include "viewer/toast_overlay.h"
#include "app/compare/track_b_keeping.h"
#include "app/camera_raw/camera_raw_backends.h"
#include "colour/grade_json.h"
#include "colour/grade_mirror.h"
#include "foundation/main_loop_wake.h"
#include "ui/font_fallback.h"
#include "media/gpu/gpu_beta_status.h"
#include "playback/transport/clock_helpers.h"
#include "playback/audio/playback_audio.h"
#include "media/decode/ffmpeg_decoder/jpeg_row_decoder.h"
#include "review/notes/note_passage_band.h"
#include "settings/interface_state_level.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/tracker_window_drawn.h"
#include "ui/theme_names.h"
#include "app/compare/wipe_divider_layer.h"
#include "app/compare/wipe_divider_menu.h"
#include "ui/timeline/timeline_layout_snapshot.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr const char* kPlayerVersion = kBuildVersion;
constexpr const char* kPlayerShortVersion = "1.0";
// Feeds only the "safety_s" figure: a new value here changes what scripts read, not how long the
// loop waits.
constexpr double kLongestWaitSeconds = 1.0;
// Sample frames per second. It turns the stored track's length into seconds and is the rate handed
// to AudioClockRatios for the playback position.
constexpr double kAudioRate = 48000.0;

// Values held as 32-bit floats are widened before writing, so 0.1 reads back
// as the float it was.
double Widened(float value) { return static_cast<double>(value); }

// Id 0 is answered here without asking ThemeConfigName; other ids, negative ones included, are
// passed on to it.
const char* ThemeName(int32_t id) { return id == 0 ? "classique" : ThemeConfigName(id); }

// Modes other than playing and animating share "asleep", so a mode added to FrameWaitMode reads as
// asleep until it gets a case of its own.
const char* RedrawStateName(FrameWaitMode mode) {
    switch (mode) {
        case FrameWaitMode::Playing: return "playing";
        case FrameWaitMode::Animating: return "animating";
        default: return "asleep";
    }
}

// Track A's channel and track B's channel are named by two rules that differ
// only for values out of range.
const char* ChannelOfTrackA(int32_t mask) {
    static const char* const kNames[] = {"RGBA", "R", "G", "B", "A"};
    // Both ends are checked before indexing. Mask 2 gives "G" and 5 gives "L", but so do 7 and -1,
    // since whatever falls outside 0 to 4 takes the fallback.
    return mask >= 0 && mask <= 4 ? kNames[mask] : "L";
}

const char* ChannelName(int32_t mask) {
    static const char* const kNames[] = {"RGBA", "R", "G", "B", "A", "L"};
    // Mask 0 reaches "RGBA" through the fallback, not the table, and so do 7 and -1. For those
    // two, track A's rule answers "L" instead.
    return mask >= 1 && mask <= 5 ? kNames[mask] : "RGBA";
}

// Where the timeline and transport were drawn, from the records their drawing
// left; the members written from the drawings alone are kept as text
// (TimelineUiDrawnTexts).
json TimelineLayoutSnapshot(const MainLoopState& state) {
    // The three values are matched by position: loop mode, paint tool, then track A's thumbnail
    // count. The remaining facts are filled in by name below, and all must be in place before the
    // figures are formatted at the end.
    TimelineLayoutFacts facts{static_cast<int32_t>(PlaybackLoopSettings().loop_mode), state.paint_tool,
                              TimelineThumbsACount()};
    const WipeLineLook wipe = LastWipeLineLook();
    facts.wipe_shown = WipeLineShown();
    facts.wipe_alpha = wipe.alpha;
    facts.wipe_wanted = wipe.wanted;
    // The size of note_bands decides how many strips are asked for, so a change to that container
    // carries over to this loop without a second constant to adjust.
    for (int32_t strip = 0; strip < static_cast<int32_t>(facts.note_bands.size()); ++strip) {
        const PassageBandRecord band = NotePassageBandRecord(strip);
        facts.note_bands[static_cast<size_t>(strip)] = {band.rect, band.frame};
    }
    // Held in a non-const local so that the boxes can be moved out instead of copied. The frame
    // number is a separate member and keeps its value after that move.
    EarlierMarkBoxes earlier = EarlierNoteMarkBoxes();
    facts.earlier_marks = std::move(earlier.boxes);
    facts.earlier_marks_frame = earlier.frame;
    return TimelineUiFiguresJson(facts, TrackHeadersJson());
}

// Formats the transport part of the answer. WriteAbViewStatus adds the compare's view members to
// this object later, so it must already sit in the answer by then.
json PlaybackObject(const MainLoopState& state, const StatusFigures& figures) {
    json playback = json::object();
    playback["state"] = state.playing ? "playing" : "paused";
    playback["currentFrame"] = state.current_frame;
    playback["reverse"] = state.reverse;
    playback["currentPlaylistIdx"] = figures.current_row;
    playback["startOffset"] = figures.start_offset;
    // current_frame is an offset from the row's first number: with first_frame_number 1001 and
    // current_frame 24, scripts read displayFrame 1025 beside currentFrame 24.
    playback["displayFrame"] = figures.first_frame_number + state.current_frame;
    playback["firstFrameNumber"] = figures.first_frame_number;
    playback["defaultStartFrame"] = figures.default_start_frame;
    playback["timecode"] = figures.timecode;
    playback["dropFrame"] = figures.drop_frame;
    // The rate is a double, narrowed to float and widened again, so it is written with float
    // precision: 23.976 comes out as about 23.97599983. Scripts should compare it with a
    // tolerance.
    playback["fps"] = Widened(static_cast<float>(figures.row_fps));
    playback["transitioning"] = state.playlist_transitioning;
    playback["viewport_hidden"] = state.awaiting_first_picture;
    playback["ab_mode"] = state.ab_compare_on;
    playback["in_point"] = state.in_point;
    playback["out_point"] = state.out_point;
    playback["in_out_locked"] = state.in_out_locked;
    playback["seek"] = SeekTimingJson(PlayerSeekTiming(), FrameLatency());
    playback["related_clips"] = {{"computes", figures.related_computes},
                                 {"count", static_cast<uint64_t>(figures.related_clips.size())},
                                 {"fingerprint", RelatedClipsFingerprint(figures.related_clips)}};
    playback["rows_turn"] = {{"asked", figures.warm_clips_asked}, {"builds", figures.preload_plan_builds}};
    return playback;
}

// The last mouse button releases: the frame that read each, the frame that
// showed its result, and how long that took in display frames.
json ClicksJson(const FrameWaitState& wait) {
    // A refresh rate of zero or less counts as unknown. The assumed rate stands in so that the
    // waiting time can still be expressed in display frames.
    const double rate = wait.refresh_rate > 0.0 ? wait.refresh_rate : kAssumedRefreshRate;
    const ClickToDrawnLog& log = PlayerClickLog();
    json clicks = json::array();
    for (std::size_t i = 0; i < log.Count(); ++i) {
        const ClickToDrawn& click = log.At(i);
        // A negative drawn_frame marks a release whose result has not been shown yet. Its
        // drawn_frame and frames_to_drawn are then written as null, so that a script cannot take
        // them for real counts.
        const bool drawn = click.drawn_frame >= 0;
        clicks.push_back({{"button", click.button},
                          {"read_frame", click.read_frame},
                          {"drawn_frame", drawn ? json(click.drawn_frame) : json(nullptr)},
                          {"frames_to_drawn", drawn ? json(FramesToDrawn(click, rate)) : json(nullptr)},
                          {"slept_ms", 1000.0 * click.slept}});
    }
    return clicks;
}

json RedrawObject(const MainLoopState& state, const StatusFigures& figures) {
    const FrameWaitState& wait = state.wait;
    // The state is decided on a copy with both poll counters cleared, so pending forced or
    // settling polls have no say in the word reported. Clearing them in the live state instead
    // would take those polls away from the loop, and a status read must not change what it
    // reports.
    FrameWaitState inputs = wait;
    inputs.forced_polls = 0;
    inputs.settle_polls = 0;
    json wakes = json::object();
    // Starts at 1, so reason 0 gets no entry under "wakes". Reasons that have not occurred are
    // still listed with their count of 0, which keeps the set of keys the same from one answer to
    // the next.
    for (int reason = 1; reason < FrameWaitState::kReasonCount; ++reason)
        wakes[WakeReasonName(reason)] = wait.wake_counts[static_cast<std::size_t>(reason)];
    // "ui_ms" is spliced in as kept text (WriteStatusSnapshot).
    return {{"animation", wait.animation_name},
            {"clicks", ClicksJson(wait)},
            {"fps", RedrawsInLastSecond(state, figures.now)},
            {"frames", RedrawCount(wait)},
            {"last_wake", WakeReasonName(wait.last_wake)},
            {"pointer_input", RecentPointerInput()},
            {"presented_s", PlayerClickLog().PresentedTimes()},
            {"safety_s", kLongestWaitSeconds},
            {"skipped_frames", SkippedFramesTotal()},
            {"state", RedrawStateName(DecideFrameWaitMode(inputs, figures.now))},
            {"unchanged", wait.unchanged_frames},
            {"wakes", wakes}};
}

json PlaylistPlaybackObject(const StatusFigures& figures) {
    const ShotWait& wait = figures.shot_wait;
    // nlohmann::json reads a braced list as an object when each element is a pair that starts with
    // a string, and as an array otherwise. One entry without its key would turn the whole level
    // into an array and break scripts that look members up by name.
    return {{"ab_per_shot", {{"last_restore", figures.ab_last_restore}, {"shots", figures.ab_shots_remembered}}},
            {"old_tier", {{"dropped_frames", figures.old_tier_dropped}, {"kept_frames", figures.old_tier_kept}}},
            {"shot_wait",
             {{"advances_incomplete", wait.advances_incomplete},
              {"dont_wait_incomplete_shots", figures.dont_wait_incomplete_shots},
              {"last_end", wait.last_end},
              {"loops_waiting", wait.loops_waiting},
              {"missed_last_pass", wait.missed_last_pass},
              {"missed_this_pass", wait.missed_this_pass},
              {"passes", wait.passes},
              {"stalled_passes", wait.stalled_passes}}}};
}

void WriteColourStatus(json& answer, const StatusFigures& figures) {
    const GradingParams& grade = figures.grade_a;
    // Indexing by a new key creates a null member, which becomes an object at the first assignment
    // below. The reference writes straight into the answer, so nothing has to be copied back at
    // the end.
    json& colour = answer["color"];
    colour["exposure"] = Widened(grade.exposure);
    colour["gamma"] = Widened(grade.gamma);
    colour["input_space"] = grade.input_space;
    colour["input_space_manual"] = figures.input_space_manual;
    colour["display_space"] = grade.display_space;
    colour["display_transform"] = figures.display_transform_on;
    colour["grade"] = GradeToJson(grade, false);
    colour["channel"] = ChannelOfTrackA(grade.mask);
    colour["channel_b"] = ChannelName(figures.grade_b.mask);
    // Compares the raw masks, not the names written above. Masks 9 for A and 5 for B both read "L"
    // yet are not linked, while 7 and 7 are linked although they read "L" and "RGBA".
    colour["channels_linked"] = grade.mask == figures.grade_b.mask;
    AddCdlStateReport(colour);
}

// The laser pointer's settings as the viewer menu's Laser Pointer body sets them.
json LaserSettingsJson() {
    const auto& prefs = Preferences();
    const std::array<float, 4>& colour = prefs.laser_color;
    // The inner list holds only numbers, so "color" becomes an array of four, while the outer list
    // of key and value pairs becomes an object.
    return {{"color", {Widened(colour[0]), Widened(colour[1]), Widened(colour[2]), Widened(colour[3])}},
            {"size", Widened(prefs.laser_size)},
            {"hum", prefs.laser_sound.Load()}};
}

void WriteAudioStatus(json& answer, const StatusFigures& figures, bool ab_compare_on) {
    const AudioClockRatio clock = AudioClockRatios(figures.clip_fps, figures.audio_media_fps, kAudioRate);
    // The count covers the floats of both channels, so it is halved before dividing by the rate:
    // 960000 floats are 480000 sample frames, or 10.0 seconds. The halving is done in integers, so
    // an odd last float is dropped. Until the whole track is ready the answer is 0.0, whatever the
    // count says.
    const double full_seconds =
        figures.full_audio_ready ? static_cast<double>(figures.full_audio_sample_count / 2) / kAudioRate : 0.0;
    // "muted" follows the player's sound switch alone, whereas "sound_on" also weighs each track's
    // own switch and whether the compare is on, so the two are not simply opposites.
    // "position_frames" is a fraction of picture frames: at 2000 samples per frame, position 97000
    // reads 48.5.
    answer["audio"] = {
        {"full_audio_ready", figures.full_audio_ready},
        {"full_audio_seconds", full_seconds},
        {"media_fps", figures.audio_media_fps},
        {"muted", !figures.sound_on},
        {"out_rms", Widened(figures.out_rms)},
        {"position_frames", static_cast<double>(figures.audio_position) / clock.samples_per_frame},
        {"sound_on", PlaybackSoundOn(figures.sound_on, figures.track_a_audio, figures.track_b_audio, ab_compare_on)},
        {"speakers_lit",
         {SpeakerLit(figures.sound_on, figures.track_a_audio), SpeakerLit(figures.sound_on, figures.track_b_audio)}},
        {"speed", clock.speed},
        {"volume", Widened(figures.volume)},
    };
}

json SizedRectangle(const PictureRect& rect) {
    // Four plain numbers make a JSON array in the order x, y, width, height. The last two are
    // sizes, not the right and bottom edges.
    return {Widened(rect.x), Widened(rect.y), Widened(rect.width), Widened(rect.height)};
}

void WriteViewportStatus(json& answer, const MainLoopState& state, const StatusFigures& figures) {
    // This reference is held while "toasts" is added to the answer further down. That works
    // because nlohmann::json keeps object members in a std::map, where an insertion leaves
    // references to other members valid; an object type stored in a vector would not allow it.
    json& viewport = answer["viewport"];
    const MeasuredClipSize source = PublishedSourcePictureSize();
    viewport["source_width"] = source.width;
    viewport["source_height"] = source.height;
    viewport["frame_a"] = state.shown_frame_a;
    viewport["frame_b"] = state.shown_frame_b;
    viewport["missing_mark"] = MissingFrameMarkShown();
    viewport["zoom"] = Widened(state.view.zoom);
    viewport["fit_mode"] = state.view.fit;
    viewport["flip_h"] = figures.flip_h;
    viewport["flip_v"] = figures.flip_v;
    viewport["rotation"] = figures.rotation;
    viewport["fullscreen"] = figures.fullscreen;
    viewport["presentation"] = figures.presentation;
    viewport["presentation_controls"] = figures.presentation_controls;
    viewport["timeline_reveal"] = Widened(figures.timeline_reveal);
    viewport["media_reveal"] = Widened(figures.media_reveal);
    viewport["inspector_reveal"] = Widened(figures.inspector_reveal);
    viewport["edge_tabs"] = EdgeTabsJson();
    viewport["picture_rect"] = SizedRectangle(state.picture_rect);
    viewport["ab_labels"] = AbLabelsJson();
    viewport["guides_menu"] = GuidesMenuJson();
    viewport["info_line"] = ViewerInfoText();
    viewport["info_line_state"] = ViewerInfoLineJson();
    viewport["info_bar"] = InfoBarJson();
    answer["toasts"] = ToastOverlayJson();
    viewport["loading_b"] = ViewerLoadingBText();
    viewport["context_menu"] = ViewportMenuJson();
    viewport["hit"] = ViewerHitJson();
    viewport["scale_badge"] = ScaleBadgeJson();
    viewport["pixel_probe"] = PixelProbeJson();
}

void WriteTrackBStatus(json& answer, const MainLoopState& state, const StatusFigures& figures) {
    json& track_b = answer["track_b"];
    track_b["path"] = figures.track_b_path;
    track_b["is_video"] = figures.track_b_movie;
    track_b["frames"] = figures.track_b_frames;
    track_b["align_start_frames"] = figures.align_start_frames;
    // Taken from the same field as the viewport's "frame_b", so the two agree within one answer.
    track_b["shown_frame"] = state.shown_frame_b;
    track_b["edit_target"] = state.edit_target;
    track_b["wipe_position"] = Widened(state.wipe_position);
    track_b["wipe_angle"] = Widened(state.wipe_angle);
    track_b["exposure"] = Widened(figures.grade_b.exposure);
    track_b["gamma"] = Widened(figures.grade_b.gamma);
    track_b["grade"] = GradeToJson(figures.grade_b, false);
    track_b["last_switch"] = figures.track_b_last_switch;
    track_b["pinned"] = state.track_b_pinned;
    track_b["session_restore"] = KeptTrackB().word;
    WriteTrackBVersionStatus(track_b);
}

// The compare's view word and gain, and the difference band's progress and runs.
void WriteAbViewStatus(json& answer, const MainLoopState& state) {
    // Writes into the "playback" object, which must therefore have been assigned before. Assigning
    // "playback" after this call would throw these members away.
    AbViewStateJson(CompareOf(state), DifferenceBandSummary(), answer["playback"]);
    // The two members are copied to the top level, so scripts find the same values under
    // "playback" and beside it. A later change to one copy does not reach the other.
    answer["ab_view"] = answer["playback"]["ab_view"];
    answer["ab_difference_band"] = answer["playback"]["ab_difference_band"];
    answer["wipe"] = WipeHandleJson(state);
}

// Neighbours whose areas this build does not have report an empty object.
void AddAbsentAreas(json& answer) {
    // These are starting values, so the call has to come before the code that fills any of them
    // in. "export_ui" and "ui_level_ui" are assigned later in StatusSnapshotJson, and areas such
    // as "ocio" and "metadata" are spliced in as text when their figures hold some; run
    // afterwards, this loop would blank the assigned ones.
    for (const char* key :
         {"annotations",    "console_ui", "decode",        "export_tab",       "export_ui",   "inspector_cache_ui",
          "media_notes",    "metadata",   "native_dialog", "note_attachments", "ocio",        "online_review",
          "paint_bar",      "paint_over", "release_notes", "review_notes_ui",  "ui_level_ui", "version_board_ui",
          "viewer_notices", "watermark"})
        answer[key] = json::object();
    answer["classique_mode_button"] = ClassicModeButtonSnapshot();
    answer["contact_sheet_ui"] = ContactSheetStateJson();
    // Added after the assignment above, which replaces the whole object; the other way round the
    // "window" member would be lost.
    answer["contact_sheet_ui"]["window"] = ContactSheetWindowJson();
    answer["level_windows"] = LevelWindowsJson();
    answer["edge_handles"] = EdgeHandlesJson();
    answer["preload_window"] = PreloadWindowJson();
    answer["r3d_gpu"] = R3dGpuStatusJson();
    answer["gpu_video_decode"] = GpuVideoDecodeStatusJson();
    answer["gpu_yuv"] = GpuYuvStatusJson();
    answer["gpu_decode"] = GpuKvbxDecodeStatusJson();
    answer["gpu_prores"] = GpuProResStatusJson();
    answer["jpeg_fast_path"] = {{"decoded", JpegFastPathPicturesDecoded()}, {"refused", JpegFastPathPicturesRefused()}};
    answer["session_ui"] = {{"bar", json::object()},  {"create", json::object()}, {"invite", json::object()},
                            {"join", json::object()}, {"people", json::object()}, {"stream_menu", json::object()}};
}

// The view switch's, the edit layout's and the steps' own reports.
void AddViewSnapshots(json& answer, const MainLoopState& state, const StatusFigures& figures) {
    answer["view"] = json::object();  // its text, when there is one, is spliced in (FigureTexts)
    answer["edit"] = EditSummaryJson(state.shown_frame_a);
    answer["steps"] = StepsStateJson(state);
}

}  // namespace

// Walks the ring of frame times from the newest entry backwards and counts those later than now -
// 1 and no later than now. With now at 10.0, a frame at 9.01 counts and one at exactly 9.0 does
// not. An empty ring gives 0, and the result cannot exceed ring_count, however fast frames are
// drawn.
int RedrawsInLastSecond(const MainLoopState& state, double now) {
    const FrameWaitState& wait = state.wait;
    int count = 0;
    for (int back = 1; back <= wait.ring_count; ++back) {
        // ring_position is one past the newest entry, so back = 1 reads the newest. In C++ the
        // remainder of a negative number is negative, hence the added ring size and second
        // remainder: in a ring of 8 with position 2 and back 3, -1 becomes 7.
        const int slot = ((wait.ring_position - back) % FrameWaitState::kRingSize + FrameWaitState::kRingSize) %
                         FrameWaitState::kRingSize;
        const double time = wait.frame_times[static_cast<std::size_t>(slot)];
        // A time after now is skipped, not taken as the end, because older entries behind it may
        // still fall within the second.
        if (time > now) continue;
        // Stopping here relies on times not increasing as the walk goes back: once one entry is a
        // full second old, the rest are at least as old.
        if (time <= now - 1.0) break;
        ++count;
    }
    return count;
}

// Lets a script notice that the list changed without receiving the paths. Order counts, so the
// same paths in another order normally give other digits. It is a 32-bit digest, so two different
// lists can share one, and equal digits do not prove equal lists.
std::string RelatedClipsFingerprint(const std::vector<std::string>& paths) {
    constexpr uint64_t kPrime = 0x100000001B3ULL;
    uint64_t value = 0x14650FB0739D0383ULL;
    // Mixes one byte in the FNV-1a manner, xor first and then multiply. The product wraps at 64
    // bits, which is well defined for unsigned integers and part of the result.
    const auto fold = [&value](unsigned char byte) { value = (value ^ byte) * kPrime; };
    for (const std::string& path : paths) {
        for (const char c : path) fold(static_cast<unsigned char>(c));
        // Closes each path with a separator byte, so that {"ab", "c"} and {"a", "bc"} feed
        // different bytes although their letters run together the same way.
        fold(0x1F);
    }
    const uint64_t count = paths.size();
    // The count goes in lowest byte first by shifting, not by reading memory, so the digits do not
    // depend on the machine's byte order. For an empty list these eight zero bytes are all that is
    // folded in.
    for (int i = 0; i < 8; ++i) fold(static_cast<unsigned char>(count >> (8 * i)));
    // Room for eight digits and the terminating zero. Only the upper half of the 64-bit value is
    // printed, padded with leading zeros so the length stays at eight.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value >> 32));
    return text;
}

namespace {

// Later steps rely on earlier ones: "playback" must exist before the A/B view is added to it, and
// the placeholders must be down before real reports take their place. When adding an area, put its
// assignment after the placeholder for the same key.
json StatusSnapshotJson(const MainLoopState& state, const StatusFigures& figures) {
    json answer = json::object();
    answer["status"] = "ok";
    answer["cmd"] = "status";
    answer["version"] = kPlayerVersion;
    answer["public_version"] = kPlayerShortVersion;
    answer["playback"] = PlaybackObject(state, figures);
    answer["redraw"] = RedrawObject(state, figures);
    answer["theme"] = ThemeName(figures.theme_applied);
    answer["theme_requested"] = ThemeName(figures.theme_requested);
    // Null tells a script that the system's theme could not be learned, which a theme name would
    // hide.
    answer["theme_system"] = figures.system_theme_known ? json(SystemThemeName(figures.system_theme)) : json(nullptr);
    answer["theme_rebuilds"] = figures.theme_rebuilds;
    answer["theme_font_builds"] = figures.theme_font_builds;
    // Created as an array up front, so that a frame without boxes answers [] and not null.
    answer["glyph_boxes"] = json::array();
    for (char32_t c : figures.glyph_boxes) answer["glyph_boxes"].push_back(CodePointName(c));
    // Null until the title bar's appearance button was drawn (status_command.cpp fills both).
    answer["theme_button_rect"] = nullptr;
    answer["view_control"] = nullptr;
    answer["ui_level"] = InterfaceLevelName(figures.ui_level);
    answer["playlist_playback"] = PlaylistPlaybackObject(figures);
    answer["playlist_row_menu"] = nullptr;
    answer["menu_bar"] = nullptr;  // the running player answers the bar's items (status_command.cpp)
    // The running player answers the playlist panel's trace here (status_command.cpp).
    answer["playlist_ui"] = json::object();
    // The running player answers the colour panel's own report here (status_command.cpp); a
    // snapshot built without the loop keeps the grading target alone.
    answer["color_panel"] = {{"drawn", nullptr},
                             {"target", GradingTargetName(GradingTargetOf(state.edit_target, state.edit_both_tracks))}};
    AddAbsentAreas(answer);
    AddViewSnapshots(answer, state, figures);
    // Takes the place of the empty object that AddAbsentAreas put under this key.
    answer["export_ui"] = ExportQueueJson();
    AddVersionBoardAreas(answer);
    // The top bar's band takes the strip's rectangles from the live reports,
    // so it is read; the members of FigureTexts are spliced in as written.
    answer["session_bar_node"] =
        figures.session_bar_node_json.empty() ? json::object() : json::parse(figures.session_bar_node_json);
    // A second set of starting values. All of them except "density_ui" can be replaced by a text
    // from FigureTexts when the answer is written.
    for (const char* key : {"window", "density_ui", "memory", "send_log", "update", "review_context", "scopes",
                            "technical_check", "identity"})
        answer[key] = json::object();
    // Parsed instead of spliced because the next step adds a member inside this object. The text
    // must be valid JSON, since json::parse throws otherwise and nothing here catches it.
    if (!figures.ui_level_ui_json.empty()) answer["ui_level_ui"] = json::parse(figures.ui_level_ui_json);
    // Comes second, because the assignment above replaces the whole object. When that text is
    // empty, the member goes into the placeholder object instead.
    if (!figures.earlier_full_picture_json.empty())
        answer["ui_level_ui"]["earlier_full_picture"] = json::parse(figures.earlier_full_picture_json);
    answer["tracker"] = Tracker().StatusJson();
    // Extends the report assigned just above, so the two lines cannot be swapped.
    answer["tracker"]["window"] = TrackerWindowReport();
    WriteColourStatus(answer, figures);
    WriteAudioStatus(answer, figures, state.ab_compare_on);
    answer["laser"] = LaserSettingsJson();
    answer["timeline"] = TimelineLayoutStatusJson(figures.dpi_scale);
    answer["timeline_thumbnails"] = TimelineThumbnailStripsJson();
    answer["thumbnail_regrade"] =
        ThumbnailRegradeJson(ShownRegradeLoop().tally, RegradeJobsGraded(), RegradeJobsDropped());
    WriteTrackBStatus(answer, state, figures);
    WriteAbViewStatus(answer, state);
    answer["timeline_ui"] = TimelineLayoutSnapshot(state);
    WriteViewportStatus(answer, state, figures);
    answer["ram_fit"] = RamFitStatusJson();
    answer["decode_tier"] = SlowDecodeStatusJson();
    return answer;
}

// The reports the figures hold as JSON text already: spliced into the answer
// as they stand, never parsed and written again. An empty text leaves the
// member as the snapshot wrote it (an empty object, or absent).
std::vector<JsonMemberText> FigureTexts(const StatusFigures& figures) {
    std::vector<JsonMemberText> members;
    // The table pairs each key with a pointer to its text, so building it copies no report,
    // however long. "windows" gets no placeholder in StatusSnapshotJson, unlike the other keys, so
    // a script must be ready for it to be absent.
    for (const auto& [key, text] : {std::pair<const char*, const std::string*>{"ocio", &figures.ocio_json},
                                    {"window", &figures.window_json},
                                    {"memory", &figures.memory_json},
                                    {"send_log", &figures.send_log_json},
                                    {"update", &figures.update_json},
                                    {"viewer_notices", &figures.viewer_notices_json},
                                    {"inspector_cache_ui", &figures.inspector_cache_json},
                                    {"metadata", &figures.metadata_json},
                                    {"note_attachments", &figures.note_attachments_json},
                                    {"review_context", &figures.review_context_json},
                                    {"release_notes", &figures.release_notes_json},
                                    {"windows", &figures.windows_json},
                                    {"scopes", &figures.scopes_json},
                                    {"technical_check", &figures.technical_check_json},
                                    {"identity", &figures.identity_json},
                                    {"view", &figures.view_layouts_json}})
        if (!text->empty()) members.push_back({"", key, *text});
    return members;
}

}  // namespace

void WriteStatusSnapshot(std::string& out, const MainLoopState& state, const StatusFigures& figures,
                         const StatusLiveReports& add_live_reports) {
    // The tree is complete before the callback sees it, so live reports can replace the nulls and
    // empty objects left for them.
    json answer = StatusSnapshotJson(state, figures);
    std::vector<JsonMemberText> kept;
    // An empty std::function would throw if called, hence the test. The assignment replaces the
    // whole list, so this must stay ahead of the additions below.
    if (add_live_reports) kept = add_live_reports(answer);
    // Goes inside the "ram_fit" object that the snapshot has already written, while "playlist" on
    // the next line lands at the top level.
    kept.push_back({"ram_fit", "rows", RamFitRowsText()});
    kept.push_back({"", "playlist", RamFitPlanText()});
    kept.push_back({"redraw", "ui_ms", InterfaceBuildTimesText()});
    const std::vector<JsonMemberText> timeline_drawn = TimelineUiDrawnTexts();
    kept.insert(kept.end(), timeline_drawn.begin(), timeline_drawn.end());
    const std::vector<JsonMemberText> figure_texts = FigureTexts(figures);
    kept.insert(kept.end(), figure_texts.begin(), figure_texts.end());
    // Bytes that are not UTF-8 (a path) are written replaced.
    WriteJsonTextWithMembers(out, answer, kept);
}
