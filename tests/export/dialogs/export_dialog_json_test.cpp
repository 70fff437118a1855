// The Export window's and the Exports window's dumps, from records as the
// windows' draws leave them.
#include "export/dialogs/export_dialog_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/kvor_export_options.h"

namespace {

using nlohmann::json;

// Takes the left, top, right and bottom edges, not a size, and marks the control as drawn. A
// default ControlRect stands for one that was not drawn.
ControlRect Box(float x0, float y0, float x1, float y1) { return {{x0, y0, x1, y1}, true}; }

// A window drawn in a 1280 x 720 work area that starts under a 20 px menu bar.
ExportWindowLayout DrawnWindow() {
    ExportWindowLayout layout;
    layout.drawn = true;
    // These are edges as well: the work area ends at y = 720, the limit that the footer cases
    // below step across.
    layout.work_area = {0, 20, 1280, 720};
    layout.window = Box(100, 40, 1180, 700);
    layout.footer = Box(100, 630, 1180, 700);
    // The literal is split because a hex escape takes every hex digit that follows: joined, \x93
    // would swallow the 1012 after it. The two parts become one string again.
    layout.header_summary =
        "grey \xC2\xB7 1001\xE2\x80\x93"
        "1012";
    layout.preset_groups = {"REVIEW", "CUSTOM"};
    // A preset belongs to the group whose title it repeats, so the second text has to match an
    // entry of preset_groups.
    layout.presets = {{"client_h264", "REVIEW", Box(110, 100, 300, 140), "MP4"},
                      {"jpg_review", "REVIEW", Box(110, 140, 300, 180), "JPEG"},
                      {"grey dailies", "CUSTOM", Box(110, 200, 300, 240), "DPX"}};
    layout.grid.save_to_parts = {{"clip", true}, {"_half", false}};
    // The toggle carries both a key and a label; the dump files it under the label, "Burn-in".
    layout.grid.toggles = {{"burn_in", Box(400, 300, 600, 340), "Burn-in"}};
    return layout;
}

TEST(ExportDialogJson, CarriesTheSourceLineGroupsNamePartsAndToggles) {
    ExportWindowLayout layout = DrawnWindow();
    // The dump is const, and on a const json the [] operator needs the key to exist. Each null
    // read below is therefore a key written with null, while the watermark key, left out
    // altogether, has to be asked for with contains().
    const json dump = ExportDialogJson(layout, 42);
    EXPECT_EQ(dump["frame"], 42);
    EXPECT_EQ(dump["source_line"], layout.header_summary);
    ASSERT_EQ(dump["groups"].size(), 2u);
    EXPECT_EQ(dump["groups"][0]["title"], "REVIEW");
    EXPECT_EQ(dump["groups"][0]["presets"].size(), 2u);
    // Comparing the whole object also shows that nothing else is written for a preset; its "DPX"
    // stays out.
    EXPECT_EQ(dump["groups"][1]["presets"][0],
              (json{{"name", "grey dailies"}, {"rect", json::array({110, 200, 300, 240})}}));
    EXPECT_EQ(dump["save_to"]["parts"],
              json::parse(R"([{"text":"clip","token":true},{"text":"_half","token":false}])"));
    EXPECT_EQ(dump["toggles"]["Burn-in"], json::array({400, 300, 600, 340}));
    EXPECT_EQ(dump["work_area"], json::array({0, 20, 1280, 720}));
    EXPECT_TRUE(dump["footer_visible"]);
    // Nothing chosen and nothing in the way.
    EXPECT_TRUE(dump["preset"].is_null()) << "no preset is null, not the empty text";
    EXPECT_EQ(dump["blocker"], "");
    EXPECT_TRUE(dump["export_enabled"]);
    EXPECT_TRUE(dump["encoder_note"].is_null());
    EXPECT_TRUE(dump["kvor"].is_null());
    EXPECT_FALSE(dump.contains("watermark")) << "the section was not drawn";
    EXPECT_TRUE(dump["buttons"]["export"].is_null()) << "a control not drawn reads null";

    // The blocker's text alone decides whether Export can be pressed: any reason in it switches
    // the button off.
    layout.blocker = "Choose where to save";
    layout.preset = "client_h264";
    EXPECT_FALSE(ExportDialogJson(layout, 42)["export_enabled"]);
    EXPECT_EQ(ExportDialogJson(layout, 42)["preset"], "client_h264");
}

TEST(ExportDialogJson, FooterVisibleNeedsTheWorkAreaAndTheWindowWithHalfAPixel) {
    struct Case {
        const char* what;
        float footer_bottom, window_bottom;
        // Each failing case breaks one limit only. At 721 the window moves down with the footer,
        // so just the work area is overrun; 701 is still inside the work area but below the
        // window's 700. Half a pixel is allowed on both.
        bool visible;
    } cases[] = {
        {"inside", 700, 700, true},
        {"half a pixel past both", 720.5f, 720.5f, true},
        {"a pixel below the work area", 721, 721, false},
        {"a pixel below the window", 701, 700, false},
    };
    for (const Case& c : cases) {
        ExportWindowLayout layout = DrawnWindow();
        layout.footer.box[3] = c.footer_bottom;
        layout.window.box[3] = c.window_bottom;
        EXPECT_EQ(ExportFooterVisible(layout), c.visible) << c.what;
    }
    ExportWindowLayout undrawn = DrawnWindow();
    // A footer that was not drawn is not visible, whatever its box holds.
    undrawn.footer = {};
    EXPECT_FALSE(ExportFooterVisible(undrawn));
}

TEST(ExportDialogJson, KvorSectionReadsTheJobAndItsWarning) {
    ExportWindowLayout layout = DrawnWindow();
    // Without this flag the whole section reads null, as in the first test.
    layout.kvor_shown = true;
    layout.kvor_quality_text = "q92";
    layout.job.compression = "htj2k";
    layout.job.temporal_gop = 8;
    // A noise floor of zero is what makes grain_aware false.
    layout.job.noise_floor = 0.0f;
    json kvor = ExportDialogJson(layout, 1)["kvor"];
    EXPECT_EQ(kvor["profile"], "HTJ2K");
    EXPECT_EQ(kvor["quality"], "q92");
    EXPECT_EQ(kvor["temporal_gop"], 8);
    EXPECT_FALSE(kvor["grain_aware"]);
    EXPECT_TRUE(kvor["warning"].is_null()) << "shown with the warning flag off";
    // The toggle's key is there although this layout never gave it a box.
    EXPECT_TRUE(kvor["toggles"].contains("Protect blacks"));

    // The warning follows its flag and not the compression, which is why it appears here beside a
    // profile that is not HTJ2K. A compression the dump does not know reads Wavelet.
    layout.kvor_htj2k_warning = true;
    layout.job.compression = "whatever";
    kvor = ExportDialogJson(layout, 1)["kvor"];
    EXPECT_EQ(kvor["warning"], "Files made with it need a recent Dovrane Review to open.");
    EXPECT_EQ(kvor["profile"], "Wavelet");
}

TEST(ExportQueueWindowJson, RowsCarryTheirTextsAndAnUnknownStateReadsQueued) {
    ExportQueueLayout layout;
    layout.drawn = true;
    layout.header = "Exports \xC2\xB7 1 running";
    layout.window = Box(900, 40, 1260, 400);
    ExportQueueRowLayout row;
    row.id = 3;
    // No task state has the number 7, and the dump falls back to "queued" instead of failing.
    row.state = 7;
    row.title = "grey \xC2\xB7 Custom";
    row.state_text = "queued";
    row.action = "Remove";
    row.action_enabled = true;
    row.detail = "next";
    row.row_rect = Box(900, 80, 1260, 140);
    layout.rows = {row};
    const json dump = ExportQueueWindowJson(layout);
    EXPECT_TRUE(dump["open"]);
    EXPECT_EQ(dump["header"], layout.header);
    ASSERT_EQ(dump["rows"].size(), 1u);
    // A reference into `dump`, which has to outlive it. The row's fields change names on the way:
    // title becomes name, state_text meta and detail note.
    const json& first = dump["rows"][0];
    EXPECT_EQ(first["state"], "queued");
    EXPECT_EQ(first["name"], row.title);
    EXPECT_EQ(first["meta"], "queued");
    EXPECT_EQ(first["note"], "next");
    EXPECT_EQ(first["action"], "Remove");
    // The row's bar was never drawn, so it reads null like any other control without a box.
    EXPECT_TRUE(first["bar"].is_null());
    // Wrapped in std::string so that the words are compared as text and not as pointers.
    EXPECT_EQ(std::string(ExportTaskStateWord(kTaskCancelled)), "cancelled");
}

}  // namespace
