// The memory and decoding rows: a switch flips only when enabled, the RAM
// limit stays inside the machine's ceiling, the 8-bit switch follows the
// precision, and the rows below a clip-dependent hint do not move.
#include "ui/preferences/cache_settings_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/settings_rows.h"

namespace {

// Frames pressing and releasing the mouse at `at` over the body.
void ClickAt(testsupport::HeadlessFrames& frames, ImVec2 at, const std::function<void()>& body) {
    // ImGui finds the hovered window at the start of a frame from the windows it already has, so a
    // frame with the button up has to come before the press. The last frame lets go, as a click
    // that counts on release needs.
    frames.Step(at, false, body);
    frames.Step(at, true, body);
    frames.Step(at, false, body);
}

// The changes are summed over the three frames of the click, so a switch that reported both on
// press and on release would count 2 and fail.
TEST(CacheSettingsRows, ASwitchFlipsOnAClickOnlyWhileEnabled) {
    testsupport::HeadlessFrames frames(ImVec2(500.0f, 300.0f));
    for (const bool enabled : {true, false}) {
        bool value = false;
        int changes = 0;
        ToggleRowSpec row;
        row.label = "Load Alpha Channel";
        row.hint = "The clip on screen has alpha: loading it costs a quarter more RAM.";
        row.enabled = enabled;
        ClickAt(frames, ImVec2(470.0f, 20.0f), [&] { changes += DrawToggleRow(row, value, 1.0f) ? 1 : 0; });
        EXPECT_EQ(value, enabled) << enabled;
        EXPECT_EQ(changes, enabled ? 1 : 0) << enabled;
    }
}

TEST(CacheSettingsRows, TheRamLimitIsKeptInsideTheCeilingAndMarkedForTheSearch) {
    testsupport::HeadlessFrames frames(ImVec2(500.0f, 300.0f));
    struct Case {
        int32_t ceiling, limit, kept;
    } cases[] = {{51, 64, 51}, {51, 0, 1}, {51, 16, 16}, {0, 8, 1}};
    // A ceiling of 0 still keeps 1 GB: the lower bound wins over the ceiling.
    for (const Case& c : cases) {
        CacheRowsContext context;
        context.hard_ceiling_gb = c.ceiling;
        std::vector<std::string> marked;
        context.mark = [&](const char* label) { marked.emplace_back(label); };
        PreferenceValues v;
        v.ram_limit_gb = c.limit;
        // The mouse is outside the window, so drawing the row is enough to correct the limit, with
        // no click.
        frames.Step(ImVec2(-1, -1), false, [&] { RamLimitRow(context, v); });
        EXPECT_EQ(v.ram_limit_gb, c.kept) << c.ceiling << " " << c.limit;
        // Collecting the labels in a list also catches a row that marks itself twice in one frame.
        EXPECT_EQ(marked, std::vector<std::string>{"RAM Limit (GB)"});
    }
}

// The same rows are drawn without and with a clip of high bit depth and alpha. Both must end at
// the same height, so a hint that changes with the clip has to take up equal room either way, even
// in a window only 320 wide.
TEST(CacheSettingsRows, RowsBelowTheClipDependentHintsStayPut) {
    testsupport::HeadlessFrames frames(ImVec2(320.0f, 1200.0f));
    float ends[2] = {0.0f, 0.0f};
    for (const bool rich : {false, true}) {
        CacheRowsContext context;
        context.high_bit_depth = rich;
        context.has_alpha = rich;
        PreferenceValues v;
        frames.Step(ImVec2(-1, -1), false, [&] {
            DrawCacheSettingsRows(context, v);
            ends[rich ? 1 : 0] = ImGui::GetCursorPosY();
        });
    }
    EXPECT_FLOAT_EQ(ends[0], ends[1]);
}

// Both clicks land on the same point. The second one flips the switch, which proves that the first
// was refused by the 32-bit lock and did not simply miss.
TEST(CacheSettingsRows, TheEightBitSwitchIsLockedAtThirtyTwoBits) {
    testsupport::HeadlessFrames frames(ImVec2(500.0f, 400.0f));
    CacheRowsContext context;
    context.high_bit_depth = true;
    PreferenceValues v;
    v.cache_bit_depth = 32;
    v.cache_float = true;
    bool changed = false;
    // The |= keeps a change reported in any of the three frames; a plain assignment would leave
    // only the last frame's answer.
    ClickAt(frames, ImVec2(470.0f, 15.0f), [&] { changed |= EightBitSavingRow(context, v); });
    EXPECT_FALSE(changed);
    EXPECT_FALSE(v.cache_8bit_save_ram);
    // Depth and float flag change together, as the pair describes one precision.
    v.cache_bit_depth = 8;
    v.cache_float = false;
    ClickAt(frames, ImVec2(470.0f, 15.0f), [&] { changed |= EightBitSavingRow(context, v); });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(v.cache_8bit_save_ram);
}

}  // namespace
