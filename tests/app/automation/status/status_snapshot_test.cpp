// The "status" answer built from hand-set state: its wire format (every key a
// script reads, JSON types, widened floats), the redraw figures counted from
// the frame-time ring, the related-clips fingerprint and the name rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/status/status_snapshot.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_fit_state.h"

namespace {

using nlohmann::json;

// The answer as the text that goes out, for the cases that check key order or how a number is
// spelled. The line starts empty and WriteStatusSnapshot fills it.
std::string StatusLine(const MainLoopState& state, const StatusFigures& figures) {
    std::string line;
    WriteStatusSnapshot(line, state, figures);
    return line;
}

// The same answer parsed, for the cases that look at values only. json::parse throws on malformed
// text, so an answer that is not valid JSON fails the case here.
json Snapshot(const MainLoopState& state, const StatusFigures& figures) {
    return json::parse(StatusLine(state, figures));
}

// PublishRamFit reaches state that outlives a case, so the empty publication has to come before
// the answer is built; the playlist and ram_fit checks below rest on it.
TEST(StatusSnapshot, AnswersEveryKeyScriptsReadInItsType) {
    PublishRamFit({});  // no playlist weighed yet, whatever an earlier case published
    MainLoopState state;
    state.current_frame = 12;
    state.in_point = 3;
    StatusFigures figures;
    figures.first_frame_number = 1001;
    figures.row_fps = 23.976;
    // Text and parsed form are both kept: parsing loses how a number was spelled, and a json
    // object sorts its keys, so the order in which they were written can be read only from the
    // text.
    const std::string text = StatusLine(state, figures);
    const json answer = json::parse(text);

    // Presence alone is checked here, so a key added to the answer does not fail this list, while
    // one removed or renamed does.
    for (const char* key : {"annotations",
                            "audio",
                            "classique_mode_button",
                            "cmd",
                            "color",
                            "color_panel",
                            "console_ui",
                            "contact_sheet_ui",
                            "decode",
                            "density_ui",
                            "edit",
                            "export_tab",
                            "export_ui",
                            "gpu_decode",
                            "gpu_prores",
                            "gpu_video_decode",
                            "gpu_yuv",
                            "identity",
                            "inspector_cache_ui",
                            "laser",
                            "media_notes",
                            "memory",
                            "metadata",
                            "native_dialog",
                            "note_attachments",
                            "ocio",
                            "online_review",
                            "paint_bar",
                            "paint_over",
                            "playback",
                            "playlist",
                            "playlist_playback",
                            "playlist_row_menu",
                            "playlist_ui",
                            "preload_window",
                            "public_version",
                            "r3d_gpu",
                            "ram_fit",
                            "redraw",
                            "release_notes",
                            "review_context",
                            "review_notes_ui",
                            "scopes",
                            "send_log",
                            "session_bar_node",
                            "session_ui",
                            "status",
                            "steps",
                            "technical_check",
                            "theme",
                            "theme_button_rect",
                            "theme_font_builds",
                            "theme_rebuilds",
                            "theme_requested",
                            "theme_system",
                            "timeline",
                            "timeline_ui",
                            "track_b",
                            "tracker",
                            "ui_level",
                            "ui_level_ui",
                            "update",
                            "version",
                            "version_board_ui",
                            "view",
                            "view_control",
                            "viewer_notices",
                            "viewport",
                            "watermark",
                            "window",
                            "wipe"})
        EXPECT_TRUE(answer.contains(key)) << key;
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["cmd"], "status");
    EXPECT_EQ(answer["version"], "1.0.0630");
    EXPECT_EQ(answer["theme_system"], nullptr);  // not read yet
    EXPECT_EQ(answer["timeline"], json({{"valid", false}}));
    EXPECT_EQ(answer["playlist"], json::array());
    EXPECT_EQ(answer["ram_fit"]["track_b"], json({{"present", false}}));
    EXPECT_EQ(answer["session_ui"].size(), 6u);

    const json& playback = answer["playback"];
    EXPECT_EQ(playback["state"], "paused");
    EXPECT_EQ(playback["currentFrame"], 12);
    EXPECT_EQ(playback["currentPlaylistIdx"], -1);
    EXPECT_EQ(playback["startOffset"], -1);
    // first_frame_number plus the playhead: 1001 + 12. The in point below stays in the clip's own
    // count from 0.
    EXPECT_EQ(playback["displayFrame"], 1013);
    EXPECT_EQ(playback["in_point"], 3);
    EXPECT_EQ(playback["out_point"], -1);
    // A rate held as a 32-bit float is written widened, always with a fraction.
    EXPECT_NE(text.find("\"fps\":23.97599983215332"), std::string::npos) << text;
    EXPECT_NE(text.find("\"zoom\":1.0"), std::string::npos) << text;
    // Keys come out in ascending byte order, the builder's order never shows.
    EXPECT_LT(text.find("\"ab_mode\""), text.find("\"currentFrame\""));
    const std::string played = playback.dump();
    EXPECT_LT(played.find("\"currentFrame\""), played.find("\"state\""));
}

TEST(StatusSnapshot, RedrawFiguresComeFromTheWait) {
    MainLoopState state;
    FrameWaitState& wait = state.wait;
    // Frames drawn at these times; "now" is 10.0: one is later than now, one
    // exactly a second old, two older.
    for (const double time : {8.2, 8.9, 9.0, 9.3, 9.9, 10.0, 10.4}) {
        // ring_position is the slot the next time goes into, so it moves on after the write and
        // wraps at kRingSize. The two counts are kept beside it by hand, since nothing else does
        // it here.
        wait.frame_times[static_cast<std::size_t>(wait.ring_position)] = time;
        wait.ring_position = (wait.ring_position + 1) % FrameWaitState::kRingSize;
        ++wait.ring_count;
        ++wait.total_frames;
    }
    wait.wake_counts[1] = 5;
    wait.wake_counts[10] = 2;
    wait.last_wake = 1;
    StatusFigures figures;
    figures.now = 10.0;
    // The three are 9.3, 9.9 and 10.0: the window leaves out both the frame exactly one second old
    // and the one later than now. Counting either would give 4.
    EXPECT_EQ(RedrawsInLastSecond(state, figures.now), 3);

    const json redraw = Snapshot(state, figures)["redraw"];
    EXPECT_EQ(redraw["fps"], 3);
    EXPECT_EQ(redraw["frames"], 7u);
    EXPECT_EQ(redraw["last_wake"], "ipc");
    EXPECT_EQ(redraw["animation"], "");
    EXPECT_EQ(redraw["safety_s"], 1.0);
    EXPECT_EQ(redraw["ui_ms"]["recent_max"], MaxUiBuildMs()) << "the interface's own timing, not the wait's";
    // Ten causes are listed although only two were given a count, so a script also finds a cause
    // that has not occurred yet. Slot 1 is ipc and slot 10 is safety.
    EXPECT_EQ(redraw["wakes"].size(), 10u);
    EXPECT_EQ(redraw["wakes"]["ipc"], 5u);
    EXPECT_EQ(redraw["wakes"]["safety"], 2u);
    EXPECT_FALSE(redraw["wakes"].contains("none"));

    struct Case {
        const char* name;
        bool playing, busy;
        const char* state;
    };
    for (const Case& c : {Case{"idle", false, false, "asleep"}, Case{"playing", true, false, "playing"},
                          Case{"a widget held", false, true, "animating"}}) {
        state.wait.playing = c.playing;
        state.wait.busy = c.busy;
        // This is 110 seconds before now, so that recent input cannot be what decides the state.
        state.wait.last_input_time = -100.0;
        EXPECT_EQ(Snapshot(state, figures)["redraw"]["state"], c.state) << c.name;
    }
}

// The checks build on one state: when edit_both_tracks is set, edit_target is still 1, so A+B also
// shows that the flag wins over the single target.
TEST(StatusSnapshot, TheGradingTargetNamesTheEditTrack) {
    MainLoopState state;
    const StatusFigures figures;
    EXPECT_EQ(Snapshot(state, figures)["color_panel"]["target"], "A");
    state.edit_target = 1;
    EXPECT_EQ(Snapshot(state, figures)["color_panel"]["target"], "B");
    state.edit_both_tracks = true;
    EXPECT_EQ(Snapshot(state, figures)["color_panel"]["target"], "A+B");
    EXPECT_TRUE(Snapshot(state, figures)["color_panel"]["drawn"].is_null());
}

// The applied and requested themes by their settings names ("classique" for
// the retired classic id), and the system setting only once it is known.
TEST(StatusSnapshot, ThemesAreNamedAndTheSystemSettingOnlyOnceKnown) {
    const MainLoopState state;
    StatusFigures figures;
    figures.theme_applied = 0;
    figures.theme_requested = 3;
    // Set while system_theme_known is still false: the answer must be null in spite of the value.
    figures.system_theme = 2;
    json answer = Snapshot(state, figures);
    EXPECT_EQ(answer["theme"], "classique");
    EXPECT_EQ(answer["theme_requested"], "systeme");
    EXPECT_TRUE(answer["theme_system"].is_null());

    // Both fields now hold 2, and they are spelled differently: the applied theme by its settings
    // name, clair, the system setting as light.
    figures.theme_applied = 2;
    figures.system_theme_known = true;
    answer = Snapshot(state, figures);
    EXPECT_EQ(answer["theme"], "clair");
    EXPECT_EQ(answer["theme_system"], "light");
}

TEST(StatusSnapshot, RelatedClipsFingerprint) {
    // An empty list has a fingerprint too. The exact values are pinned, so a change in how the
    // paths are hashed shows here even if it is consistent with itself.
    EXPECT_EQ(RelatedClipsFingerprint({}), "47fe0d7e");
    EXPECT_EQ(RelatedClipsFingerprint({"/shots/a.mov", "/shots/b.mov"}), "9575a818");
    EXPECT_NE(RelatedClipsFingerprint({"/shots/b.mov", "/shots/a.mov"}), "9575a818");  // order counts
}

TEST(StatusSnapshot, ChannelAndSoundRules) {
    struct Case {
        int32_t mask_a, mask_b;
        const char *channel, *channel_b;
    };
    // Mask 7 is read differently on the two tracks: L on A, RGBA on B. channels_linked compares
    // the masks and not the names, so 7 and 7 count as linked although the names differ.
    for (const Case& c :
         {Case{0, 0, "RGBA", "RGBA"}, Case{5, 5, "L", "L"}, Case{2, 4, "G", "A"}, Case{7, 7, "L", "RGBA"}}) {
        StatusFigures figures;
        figures.grade_a.mask = c.mask_a;
        figures.grade_b.mask = c.mask_b;
        const json colour = Snapshot(MainLoopState{}, figures)["color"];
        EXPECT_EQ(colour["channel"], c.channel) << c.mask_a;
        EXPECT_EQ(colour["channel_b"], c.channel_b) << c.mask_b;
        EXPECT_EQ(colour["channels_linked"], c.mask_a == c.mask_b);
    }

    // Without a known sound rate the sound runs at the clip's rate.
    StatusFigures figures;
    figures.clip_fps = 25.0;
    figures.audio_position = 48000;  // one second
    figures.track_a_audio = false;
    json audio = Snapshot(MainLoopState{}, figures)["audio"];
    EXPECT_EQ(audio["speed"], 1.0);
    // One second at 25 frames a second. 48000 samples make that second, so the position is counted
    // at 48 kHz.
    EXPECT_EQ(audio["position_frames"], 25.0);
    EXPECT_EQ(audio["sound_on"], false);  // A is silent and nothing is compared
    // One flag for each track: B's stays lit while sound_on is false, as sound_on also depends on
    // whether B is being compared.
    EXPECT_EQ(audio["speakers_lit"], json({false, true}));

    // A known sound rate takes over from the clip's: speed is 25 / 50 = 0.5, and the same second
    // is now 1 * 50 = 50 frames.
    figures.audio_media_fps = 50.0;
    MainLoopState comparing;
    comparing.ab_compare_on = true;
    audio = Snapshot(comparing, figures)["audio"];
    EXPECT_EQ(audio["speed"], 0.5);
    EXPECT_EQ(audio["position_frames"], 50.0);
    EXPECT_EQ(audio["sound_on"], true);  // B is heard while compared
    EXPECT_EQ(audio["media_fps"], 50.0);
}

TEST(StatusSnapshot, APathThatIsNotUtf8IsAnsweredWithReplacementCharacters) {
    StatusFigures figures;
    // Neither 0xFF nor 0xFE can occur in UTF-8, and each one becomes its own U+FFFD, the three
    // bytes EF BF BD, while the name around them survives. Text with the raw bytes would make
    // json::parse throw. In the literal the dot ends the hex escape, which would otherwise take in
    // further hex digits.
    figures.track_b_path = "/shots/\xff\xfe.mov";
    const json answer = json::parse(StatusLine(MainLoopState{}, figures));
    EXPECT_EQ(answer["track_b"]["path"], "/shots/\xEF\xBF\xBD\xEF\xBF\xBD.mov");
}

}  // namespace

namespace {

// The reports the figures hold as text reach the answer as written, in their
// place among the sorted keys, and an empty one leaves its member empty.
TEST(StatusSnapshot, ReportsHeldAsTextAreSplicedInWhole) {
    StatusFigures figures;
    const std::vector<std::pair<std::string, std::string*>> texts = {
        {"ocio", &figures.ocio_json},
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
        {"view", &figures.view_layouts_json},
        {"session_bar_node", &figures.session_bar_node_json}};
    // Each report names its own key, so two reports swapped in the answer would be caught. Its
    // members are written compact and in sorted order, because the comparison with dump() below
    // would fail on any other spelling even if the text were spliced in untouched.
    for (const auto& [key, text] : texts) *text = R"({"a":[1,2.5],"of":")" + key + R"("})";
    const std::string answer_text = StatusLine(MainLoopState{}, figures);
    const json answer = json::parse(answer_text);
    for (const auto& [key, text] : texts) EXPECT_EQ(answer[key], json::parse(*text)) << key;
    EXPECT_EQ(answer_text, answer.dump()) << "the spliced members break the sorted compact form";

    const json empty = Snapshot(MainLoopState{}, StatusFigures{});
    for (const char* key : {"window", "memory", "review_context", "scopes", "identity", "view", "ocio", "metadata"})
        EXPECT_EQ(empty[key], json::object()) << key;
    // Unlike the members above, windows is left out when its text is empty, so a script has to
    // test for it.
    EXPECT_FALSE(empty.contains("windows"));
}

// The fit's per-row lists keep each row's text between publications: every
// publication must still read as the rows it published, whichever rows moved.
TEST(StatusSnapshot, TheFitsRowListsFollowEachPublication) {
    struct Row {
        std::string path;
        float scale;
        int64_t bytes;
        bool measured;
        int32_t tier;
    };
    const auto publish = [](const std::vector<Row>& rows, uint64_t fitted) {
        // The lists run in parallel: entry i of each describes row i, so every list gets one entry
        // per row, streamed included.
        RamFitPublished fit;
        for (const Row& row : rows) {
            fit.paths.push_back(row.path);
            fit.plan.scales.push_back(row.scale);
            fit.plan.bytes.push_back(row.bytes);
            fit.plan.streamed.push_back(false);
            fit.plan.measured.push_back(row.measured);
            fit.tier_settings.push_back(row.tier);
            fit.stored_tiers.push_back(row.tier);
        }
        fit.rows_fitted = fitted;
        PublishRamFit(fit);
        // The state and figures are empty, so the rows the answer lists come from the publication.
        return Snapshot(MainLoopState{}, StatusFigures{});
    };
    const auto expect_rows = [](const json& answer, const std::vector<Row>& rows, const char* step) {
        // The sizes are checked first because indexing a const json array past its end is
        // undefined. ASSERT_EQ returns from this lambda only, so the later steps still run.
        ASSERT_EQ(answer["ram_fit"]["rows"].size(), rows.size()) << step;
        ASSERT_EQ(answer["playlist"].size(), rows.size()) << step;
        for (size_t i = 0; i < rows.size(); ++i) {
            const json& item = answer["ram_fit"]["rows"][i];
            const json& plan = answer["playlist"][i];
            EXPECT_EQ(item["path"], rows[i].path) << step << " row " << i;
            EXPECT_EQ(item["bytes"], rows[i].bytes) << step << " row " << i;
            EXPECT_EQ(item["measured"], rows[i].measured) << step << " row " << i;
            EXPECT_EQ(item["tier_setting"], rows[i].tier) << step << " row " << i;
            EXPECT_EQ(plan["index"], i) << step << " row " << i;
            EXPECT_EQ(plan["path"], rows[i].path) << step << " row " << i;
            // The scales used are 1, 0.5 and 0.25, which a float holds exactly, so plain equality
            // works.
            EXPECT_EQ(plan["effective_proxy_scale"], rows[i].scale) << step << " row " << i;
            EXPECT_EQ(plan["estimated_bytes"], static_cast<double>(rows[i].bytes)) << step << " row " << i;
        }
    };
    std::vector<Row> rows = {
        {"/a.mov", 1.0f, 100, true, -1}, {"/b.mov", 0.5f, 200, false, -1}, {"/c.mov", 1.0f, 300, true, 2}};
    expect_rows(publish(rows, 3), rows, "first");
    // Row 0 stays as it was while row 1 changes its figures and row 2 its path, so kept and
    // renewed text must come out together in the right order.
    rows[1].bytes = 250;
    rows[1].measured = true;
    rows[2].path = "/d.mov";
    expect_rows(publish(rows, 3), rows, "two rows moved");
    // The same rows again: the answer has to be complete even when no row's text is renewed.
    expect_rows(publish(rows, 3), rows, "nothing moved");
    rows[0].scale = 0.25f;
    rows.push_back({"/e.mov", 1.0f, 500, true, -1});
    expect_rows(publish(rows, 4), rows, "a row added");
    // Only the rows fitted are listed; the rest of the items are track B's.
    expect_rows(publish(rows, 2), {rows[0], rows[1]}, "fewer fitted");
    // Down to no rows: text kept from earlier publications must not show.
    expect_rows(publish({}, 0), {}, "none");
}

}  // namespace
