/*
 * Checks the path of paint tool settings between memory and JSON: reading a table or a whole bar
 * state, writing it back, naming and storing presets, and saving into a profile file. Reading
 * never trusts its input, so the tests feed it wrong types and out-of-range numbers and expect
 * limits or defaults back. Stored presets live in one list reached through PaintPresets(), which
 * StorePaintPreset, NextPresetName and PaintToolsToJson share, so the preset test clears it before
 * and after its work. The last test lets two threads save to the same path at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "review/annotations/paint_tools_config.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(PaintToolsFile, ReadingClampsNumbersAndIgnoresWrongTypes) {
    struct Case {
        json tool;
        float size, opacity, softness;
        bool has_color;
        std::array<float, 4> color;
    };
    const ToolSettings defaults;
    // Numbers are held in their range: size 0 becomes 1, size 250 becomes 100 and opacity -3
    // becomes 0, while the text "high" leaves softness at its default. A fourth colour number is
    // ignored, so alpha 0.2 reads as 1. One bad channel or a missing one drops the whole colour
    // and has_color stays false.
    const std::vector<Case> cases = {
        {{{"color", {1, 0, 0}}}, 3.3333333f, 1.0f, 0.0f, true, {1, 0, 0, 1}},
        {{{"color", {1, 0, 0, 0.2}}}, 3.3333333f, 1.0f, 0.0f, true, {1, 0, 0, 1}},
        {{{"color", {2, -1, 0.5}}}, 3.3333333f, 1.0f, 0.0f, true, {1, 0, 0.5f, 1}},
        {{{"color", {1, "x", 0}}}, 3.3333333f, 1.0f, 0.0f, false, {1, 1, 1, 1}},
        {{{"color", {1, 0}}}, 3.3333333f, 1.0f, 0.0f, false, {1, 1, 1, 1}},
        {{{"size", 0}, {"opacity", -3}, {"softness", "high"}}, 1.0f, 0.0f, 0.0f, false, {1, 1, 1, 1}},
        {{{"size", 250}}, 100.0f, 1.0f, 0.0f, false, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto table = ReadToolSettingsTable({{"arrow", c.tool}}, defaults);
        // "arrow" is entry 2 of the table, the same index that PaintToolsState::tool uses for it
        // below.
        const ToolSettings& arrow = table[2];
        EXPECT_FLOAT_EQ(arrow.size, c.size) << c.tool.dump();
        EXPECT_FLOAT_EQ(arrow.opacity, c.opacity) << c.tool.dump();
        EXPECT_FLOAT_EQ(arrow.softness, c.softness) << c.tool.dump();
        EXPECT_EQ(arrow.has_color, c.has_color) << c.tool.dump();
        EXPECT_EQ(arrow.color, c.color) << c.tool.dump();
    }
}

TEST(PaintToolsFile, TheChoiceAndTheWrittenFormRoundTrip) {
    const ToolSettings defaults;
    // Neither "eraser" as the chosen tool nor the shape "oval" is accepted here, so both choices
    // fall back to 0. The eraser's own size is still read, and 0.5 is raised to 1.
    const PaintToolsState odd =
        ReadPaintToolsState({{"tool", "eraser"}, {"shape_kind", "oval"}, {"eraser", {{"size", 0.5}}}}, defaults);
    EXPECT_EQ(odd.tool, 0);
    EXPECT_EQ(odd.circle, 0);
    EXPECT_TRUE(odd.has_eraser_size);
    EXPECT_FLOAT_EQ(odd.eraser_size, 1.0f);

    PaintToolsState state;
    state.tool = 2;
    state.circle = 1;
    state.tools[1].has_color = true;
    state.tools[1].color = {0.0f, 1.0f, 0.0f, 1.0f};
    state.tools[3].size = 42.0f;
    const json written = PaintToolsStateToJson(state);
    EXPECT_FALSE(written["draw"].contains("color")) << "a tool without its own colour writes none";
    // The eraser entry is written only when has_eraser_size is set, which this state leaves off.
    EXPECT_FALSE(written.contains("eraser"));
    EXPECT_EQ(written["tool"], "arrow");
    EXPECT_EQ(written["shape_kind"], "circle");
    EXPECT_TRUE(PaintToolsStateEqual(ReadPaintToolsState(written, defaults), state));
}

TEST(PaintPresets, NamesAreTrimmedCutOnCharactersAndStoredInPlace) {
    PaintPresets().clear();
    EXPECT_EQ(NormalizePresetName("  Review red \t"), "Review red");
    EXPECT_EQ(NormalizePresetName(std::string(45, 'n')).size(), 40u);
    // 39 letters and a two-byte character make 41 bytes. A cut at byte 40 would split the
    // character, so it goes as a whole and 39 bytes remain.
    EXPECT_EQ(NormalizePresetName(std::string(39, 'n') + "\xC3\xA9").size(), 39u) << "é straddles byte 40";
    EXPECT_EQ(NormalizePresetName(std::string(38, 'n') + "  xyz"), std::string(38, 'n')) << "blanks left by the cut go";

    PaintToolsState thick;
    thick.tools[0].size = 50.0f;
    // The results tell the outcomes apart: 0 added, 1 replaced, 2 no name left after trimming, 3
    // list full.
    EXPECT_EQ(StorePaintPreset("  ", thick), 2);
    EXPECT_EQ(StorePaintPreset("Preset 1", thick), 0);
    EXPECT_EQ(StorePaintPreset("Preset 3", thick), 0);
    // The lowest free number is offered, not the one after the highest: 1 and 3 are taken, so 2
    // comes next.
    EXPECT_EQ(NextPresetName(), "Preset 2");
    PaintToolsState thin;
    thin.tools[0].size = 2.0f;
    EXPECT_EQ(StorePaintPreset(" Preset 1 ", thin), 1);
    EXPECT_FLOAT_EQ(PaintPresets()[0].state.tools[0].size, 2.0f) << "replaced in its place";
    for (int i = 0; i < 40; ++i) StorePaintPreset("p" + std::to_string(i), thin);
    EXPECT_EQ(PaintPresets().size(), kMostPaintPresets);
    EXPECT_EQ(StorePaintPreset("one more", thin), 3);

    // The state handed in holds no presets; they come from the shared list.
    const json file = PaintToolsToJson(PaintToolsState{});
    ASSERT_TRUE(file.contains("presets"));
    json entries = file["presets"];
    entries.insert(entries.begin(), json{{"name", 5}, {"bar", json::object()}});
    entries.insert(entries.begin(), json{{"name", "no bar"}});
    // Two bad entries now stand in front, so index 2 is the first good one, "Preset 1".
    entries.push_back(entries[2]);  // a duplicate name
    const auto read = ReadPaintPresets(entries, ToolSettings{});
    EXPECT_EQ(read.size(), kMostPaintPresets);
    EXPECT_EQ(read[0].name, "Preset 1");
    PaintPresets().clear();
}

json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object() check in the test instead of throwing.
    return json::parse(in, nullptr, false);
}

TEST(PaintToolsInProfile, AnotherWritersSavesNeverTearTheFile) {
    testsupport::TempDir dir;
    const std::string path = (dir / "session_config.json").string();
    {
        std::ofstream out(path);
        out << json{{"theme", "dark"}, {"volume", 0.5}}.dump();
    }
    const json tools = PaintToolsToJson(PaintToolsState{});
    // Two writers at once, as a single-shot child and the user's own player.
    std::vector<std::thread> writers;
    std::atomic<int> written{0};
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) written += KeepPaintToolsInProfile(path, tools) ? 1 : 0;
        });
    for (std::thread& writer : writers) writer.join();
    // Two writers with 25 saves each: every one must report success, even when both reach for the
    // file together.
    EXPECT_EQ(written.load(), 50);
    const json after = ReadJson(path);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["theme"], "dark") << "the other preferences survive";
    EXPECT_EQ(after["paint_tools"], tools);
    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
    // No temporary file may stay beside the profile once both writers are done.
    EXPECT_EQ(leftovers, 0u);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    EXPECT_FALSE(KeepPaintToolsInProfile((dir / "missing.json").string(), tools)) << "a missing file is left alone";
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.json"));
}

}  // namespace
