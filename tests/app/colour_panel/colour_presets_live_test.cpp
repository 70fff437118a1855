// The player's presets while the presets folder is read on its worker: the
// interface thread never waits on the read, and nothing is applied or saved
// against a list that is not whole yet, so no preset is lost or replaced.
#include "app/colour_panel/colour_presets_live.h"

#include <gtest/gtest.h>

#include <future>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/shared_state/main_loop_state.h"
#include "colour/colour_preset_worker.h"
#include "colour/colour_presets.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "viewer/viewer_draw_state.h"

namespace {

using namespace std::chrono_literals;

class ColourPresetsLiveTest : public ::testing::Test {
protected:
    void SetUp() override { detail::ForgetColorPresetsForTest(); }

    testsupport::TempDir profile_;
    testsupport::ScopedEnv env_{"APPDATA", profile_.Path().string()};
    MainLoopState state_;
};

TEST_F(ColourPresetsLiveTest, NothingIsAppliedOrSavedUntilTheFolderIsRead) {
    const std::string folder = ColorPresetsFolder();
    ColorPreset warm;
    warm.name = "Warm";
    warm.grade.exposure = 1.0f;
    std::string message;
    ASSERT_TRUE(SaveColorPresetFile(folder, warm, message)) << message;

    // The worker is held, as by a slow folder; the read queued behind it
    // must not run on this thread (it would never return).
    std::promise<void> open;
    ASSERT_TRUE(TheColorPresetWorker().Queue([gate = open.get_future().share()] {
        gate.wait();
        return PresetWorkDone{};
    }));
    ReloadColorPresets();
    EXPECT_FALSE(ColorPresetsReady());
    EXPECT_TRUE(ColorPresetNames().empty());
    EXPECT_EQ(FindColorPresetIndex("Warm"), -1);
    EXPECT_FALSE(ApplyColorPresetByName(state_, 0, message));
    EXPECT_EQ(message, kPresetsLoadingRefusal);
    MainViewerDrawState().grade_a.exposure = 3.0f;
    EXPECT_FALSE(SaveGradeAsPreset(state_, "Warm", message)) << "Warm is in the folder, not yet in the list";
    EXPECT_EQ(message, kPresetsLoadingRefusal);
    EXPECT_FALSE(WaitForColorPresets(20ms));

    open.set_value();
    ASSERT_TRUE(WaitForColorPresets(30s));
    EXPECT_EQ(ColorPresetNames(), std::vector<std::string>{"Warm"});
    EXPECT_FLOAT_EQ(ReadColorPresetsFolder(folder).front().grade.exposure, 1.0f) << "the kept Warm is untouched";

    ASSERT_TRUE(SaveGradeAsPreset(state_, "Night", message));
    EXPECT_EQ(message, "Saving preset: Night");
    ASSERT_TRUE(WaitForColorPresets(30s));
    EXPECT_TRUE(LastColorPresetWorkOk());
    EXPECT_EQ(ColourPanel().notice, "Preset saved: Night");
    EXPECT_EQ(ColorPresetNames(), (std::vector<std::string>{"Night", "Warm"}));
    ASSERT_TRUE(ApplyColorPresetByName(state_, FindColorPresetIndex("Warm"), message)) << message;
    EXPECT_FLOAT_EQ(MainViewerDrawState().grade_a.exposure, 1.0f);
}

// A quick hand types the name at once after choosing "Save as Preset...":
// the letters of the frames before the field holds the keyboard are its too.
TEST_F(ColourPresetsLiveTest, ANameTypedAtOnceAfterOpeningTheSaveDialogIsKeptWhole) {
    ReloadColorPresets();
    ASSERT_TRUE(WaitForColorPresets(30s));
    testsupport::HeadlessFrames frames;
    ImGuiIO& io = frames.Io();
    io.KeyMap[ImGuiKey_Enter] = 13;
    const std::vector<std::string> typed = {"Ni", "ght", "Gr", "ade"};
    for (int frame = 0; frame < 8; ++frame) {
        if (frame < static_cast<int>(typed.size()))
            for (const char letter : typed[static_cast<size_t>(frame)])
                io.AddInputCharacter(static_cast<unsigned>(letter));
        io.KeysDown[13] = frame == 6;
        frames.Step(ImVec2(-100.0f, -100.0f), false, [&] {
            if (frame == 0) OpenSavePresetDialog();  // the click's frame
            DrawColorPresetWindows(state_);
        });
    }
    EXPECT_EQ(ColourPanel().notice, "Saving preset: NightGrade");
    ASSERT_TRUE(WaitForColorPresets(30s));
    EXPECT_EQ(ColorPresetNames(), std::vector<std::string>{"NightGrade"});
}

}  // namespace
