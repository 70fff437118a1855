/*
 * Runs the theme code against a headless ImGui context: start-up from the settings file, the
 * switch between font atlases, the frame-by-frame application of a chosen theme, and the following
 * of the system's light or dark setting. Choosing a theme only records it; ApplyThemeIfChanged
 * later makes it active, restyles and calls the hooks. When System is chosen, FollowSystemTheme
 * must first have taken a reading for that step to act on. Theme, font, scale and log state live
 * outside the fixture, so it resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <imgui.h>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "settings/interface_state_appearance.h"
#include "tests/support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "ui/theme_font_atlas.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "tests/support/skip_kind.h"

namespace {

// A headless interface context with the theme state at its start, and a
// profile folder of its own for the settings file and the log.
class ThemeTest : public ::testing::Test {
protected:
    // The player keeps its atlases for the process; a test deletes the ones it made.
    static void Release(FontAtlasSlot& slot) {
        // Only an atlas marked as owned is deleted here. The slot is then blanked, so releasing it
        // a second time does nothing and the next test finds it empty.
        if (slot.owned) IM_DELETE(slot.atlas);
        slot = FontAtlasSlot{};
    }
    // The members below are already built at this point, so APPDATA names the temporary folder
    // before the profile folder is asked for.
    void SetUp() override {
        detail::ResetDebugLogForTest();
        profile_ = ProfileFolder();
        ResetState();
        context_ = ImGui::CreateContext();
    }
    // The context goes first because its IO still points at one of the atlases; deleting an atlas
    // earlier would leave that pointer dangling.
    void TearDown() override {
        ImGui::DestroyContext(context_);
        Release(ClassicFontSlot());
        Release(ThemedFontSlot());
        ResetState();
        detail::ResetDebugLogForTest();
    }
    // Besides the two test resets, this puts back the chosen theme, the font handles and both
    // scales, which would otherwise carry over. The handles matter most: they point into atlases
    // that tear-down has just deleted.
    static void ResetState() {
        detail::ResetThemeForTest();
        detail::ResetSystemThemeFollowingForTest();
        SetThemeIfOffered(kThemeDark);
        CurrentInterfaceFonts() = {};
        SetUiScale(1.0f);
        SetFontBuildScale(1.0f);
    }

    std::string LogText() const {
        // Lines may still be waiting to be written, so the log is flushed before the file is read.
        FlushDebugLog();
        return testsupport::ReadWholeFile(profile_ + "/player_debug.log");
    }

    // One frame's following of the system, with the reading it starts taken
    // as if it had finished by the next frame.
    static void Frame(double now) {
        FollowSystemTheme(now);
        // The second call passes the same time, so the finished reading is taken up without the
        // clock moving on. If there was no reading to wait for, one call is enough.
        if (detail::WaitForSystemThemeReadingForTest()) FollowSystemTheme(now);
    }

    // What ApplyThemeIfChanged does around the switch, for themes no menu offers.
    int Switch(int32_t from, int32_t to) {
        // The id is set directly because SetThemeIfOffered is limited to offered themes, and
        // Classic is not one of them.
        SetActiveThemeId(to);
        return SwitchFontAtlas(context_, from, to, ClassicFontSlot(), ThemedFontSlot(), 1.0f, SaveFontHandles,
                               RestoreFontHandles);
    }

    testsupport::TempDir dir_;
    // This must stay below dir_: members are built in order, and its initialiser reads the
    // folder's path. Destruction runs the other way, so the variable's guard ends before the
    // folder object does.
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
    std::string profile_;
    ImGuiContext* context_ = nullptr;
};

}  // namespace

TEST_F(ThemeTest, StartUpBuildsTheFirstAtlasInTheAppliedThemesSlot) {
    // The settings have to be on disk before SetUpThemeAtStart, which takes both the theme and the
    // scale from them.
    testsupport::WriteWholeFile(profile_ + "/session_config.json", R"({"appearance": "systeme", "dpi_scale": 1.25})");
    SetUpThemeAtStart(context_);
    EXPECT_EQ(ChosenThemeId(), kThemeSystem);
    EXPECT_EQ(ActiveThemeId(), kThemeDark);  // the system's answer is not known yet
    EXPECT_EQ(UiScale(), 1.25f);
    EXPECT_EQ(FontBuildScale(), 1.25f);
    // Dark uses the themed slot, so that slot holds the context's atlas while the classic one
    // stays empty.
    EXPECT_EQ(ThemedFontSlot().atlas, ImGui::GetIO().Fonts);
    EXPECT_EQ(ClassicFontSlot().atlas, nullptr);
    ASSERT_NE(CurrentInterfaceFonts().main, nullptr);
    EXPECT_EQ(ImGui::GetIO().FontDefault, ImGui::GetIO().Fonts->Fonts[0]);
}

TEST_F(ThemeTest, AtlasesAreSharedRebuiltOrKeptAsTheLooksNeed) {
    SetUpThemeAtStart(context_);
    ImFontAtlas* themed = ThemedFontSlot().atlas;

    // Dark and Light differ in colours only, so both draw from the same atlas and nothing is
    // built.
    EXPECT_EQ(Switch(kThemeDark, kThemeLight), kFontAtlasShared);
    EXPECT_EQ(ImGui::GetIO().Fonts, themed);

    EXPECT_EQ(Switch(kThemeLight, kThemeClassic), kFontAtlasRebuilt);  // first time classic
    ImFontAtlas* classic = ClassicFontSlot().atlas;
    ASSERT_NE(classic, nullptr);
    EXPECT_NE(classic, themed);
    EXPECT_EQ(ImGui::GetIO().Fonts, classic);
    // The handle is remembered to tell the two results apart later: after a rebuild the main font
    // must differ from it, and after a kept atlas it must be this very pointer again.
    ImFont* classic_main = CurrentInterfaceFonts().main;
    EXPECT_EQ(ImGui::GetIO().FontDefault, classic->Fonts[0]);

    EXPECT_EQ(Switch(kThemeClassic, kThemeDark), kFontAtlasRebuilt);  // leaving classic rebuilds
    EXPECT_EQ(ImGui::GetIO().Fonts, themed);
    EXPECT_NE(CurrentInterfaceFonts().main, classic_main);

    EXPECT_EQ(Switch(kThemeDark, kThemeClassic), kFontAtlasKept);  // classic again: kept as it was
    EXPECT_EQ(ImGui::GetIO().Fonts, classic);
    EXPECT_EQ(CurrentInterfaceFonts().main, classic_main);
    // Tear-down destroys the context, then the slots delete their atlases: each exactly once.
}

// The kept classic atlas keeps the text tool faces added to it: coming back
// to it draws with them again, without adding them a second time.
TEST_F(ThemeTest, ATextToolFaceAddedToTheKeptClassicAtlasIsThereWhenClassicComesBack) {
    if (TextToolFontPath(2, 0).empty()) SKIP_MISSING() << "no serif face for the text tool (fonts-liberation)";
    SetUpThemeAtStart(context_);
    ASSERT_EQ(Switch(kThemeDark, kThemeClassic), kFontAtlasRebuilt);
    // The first request for a face that is not loaded returns the interface font and notes the
    // wish. AddWantedTextToolFaces then adds the face, and the same request returns it from there
    // on.
    ASSERT_EQ(TextToolFont(2, false, false), UiFont());
    ASSERT_TRUE(AddWantedTextToolFaces());
    ImFont* serif = TextToolFont(2, false, false);
    ASSERT_NE(serif, UiFont());
    const int classic_faces = ClassicFontSlot().atlas->Fonts.Size;

    ASSERT_EQ(Switch(kThemeClassic, kThemeDark), kFontAtlasRebuilt);
    EXPECT_EQ(TextToolFont(2, false, false), UiFont()) << "the rebuilt atlas asks for the face anew";
    ASSERT_EQ(Switch(kThemeDark, kThemeClassic), kFontAtlasKept);
    EXPECT_EQ(TextToolFont(2, false, false), serif);
    // The request made on the dark atlas must not add a second copy here, so nothing is left to
    // add and the face count stays as it was.
    EXPECT_FALSE(AddWantedTextToolFaces());
    EXPECT_EQ(ClassicFontSlot().atlas->Fonts.Size, classic_faces);
}

TEST_F(ThemeTest, AChosenThemeIsAppliedAtTheNextFrameOnly) {
    SetUpThemeAtStart(context_);
    std::vector<ThemeColour> offered;
    SetThemeChangeHooks(ThemeChangeHooks{[&](const ThemeColour& c) { offered.push_back(c); }, nullptr});

    // Nothing has been chosen since start-up, so there is no change to apply. After Neon is
    // chosen, the first call switches and the next finds the two ids equal again.
    EXPECT_FALSE(ApplyThemeIfChanged(context_));
    ASSERT_TRUE(SetThemeIfOffered(kThemeNeon));
    EXPECT_TRUE(ApplyThemeIfChanged(context_));
    EXPECT_FALSE(ApplyThemeIfChanged(context_));
    EXPECT_EQ(ActiveThemeId(), kThemeNeon);
    EXPECT_EQ(ThemeChangeCountsSoFar().changes, 1);
    // Dark and Neon share the themed atlas, so the change is counted but no rebuild is.
    EXPECT_EQ(ThemeChangeCountsSoFar().atlas_rebuilds, 0);

    const ThemePalette& neon = ThemePaletteFor(kThemeNeon);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], neon.style[kThemeContactSheetPaintColour]);
    EXPECT_EQ(&CurrentThemePalette(), &neon);

    // The number of faces is read from the live atlas, so the expected log line does not depend on
    // a fixed count.
    const std::string faces = std::to_string(ImGui::GetIO().Fonts->Fonts.Size);
    EXPECT_NE(LogText().find("[Theme] sombre -> neon: style rebuilt, font atlas shared (colors only) (" + faces +
                             " faces, change 1)\n"),
              std::string::npos)
        << LogText();
}

TEST_F(ThemeTest, FollowingALightSystemSwitchesOnceTheSystemAnswers) {
    testsupport::WriteWholeFile(profile_ + "/session_config.json", R"({"appearance": "systeme"})");
    SetUpThemeAtStart(context_);
    detail::SetSystemThemeReaderForTest([] { return kSystemThemeLight; });

    // The reading alone does not switch anything: the active theme is still dark until
    // ApplyThemeIfChanged runs on the next line.
    Frame(0.0);
    EXPECT_TRUE(ApplyThemeIfChanged(context_));
    EXPECT_EQ(ActiveThemeId(), kThemeLight);
    const std::string log = LogText();
    EXPECT_NE(log.find("[Theme] system setting: light -> clair\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Theme] sombre -> clair: style rebuilt, font atlas shared (colors only)"), std::string::npos);
}

TEST_F(ThemeTest, AFrameNeverWaitsForTheSystemsAnswer) {
    SetThemeIfOffered(kThemeSystem);
    std::atomic<bool> answer{false};
    // The reader blocks until the test lets it go. Were it run on the calling thread, the first
    // FollowSystemTheme would never return and the test would hang.
    detail::SetSystemThemeReaderForTest([&] {
        while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return kSystemThemeLight;
    });
    FollowSystemTheme(0.0);
    FollowSystemTheme(0.1);  // returns although the system has not answered
    EXPECT_EQ(SystemThemeReading(), kSystemThemeUnknown);
    answer.store(true);
    // Frame waits for the reader to finish, which also matters for lifetime: the reader refers to
    // the local flag and must be done with it before the test returns.
    Frame(0.2);
    EXPECT_EQ(SystemThemeReading(), kSystemThemeLight);
}

TEST_F(ThemeTest, TheSystemIsAskedEveryTwoSecondsOnlyOnceItAnswers) {
    const std::vector<int32_t> answers = {kSystemThemeDark, kSystemThemeDark, kSystemThemeUnknown, kSystemThemeLight};
    std::atomic<std::size_t> asked{0};
    // The index stops at the last entry, so any further question would get light again, while
    // asked goes on counting.
    detail::SetSystemThemeReaderForTest([&] { return answers[std::min<std::size_t>(asked++, answers.size() - 1)]; });

    Frame(0.0);  // another theme is chosen: nothing is read
    EXPECT_EQ(asked, 0u);

    SetThemeIfOffered(kThemeSystem);
    // Asked at 10.0, so 11.5 is too early with 1.5 seconds gone. 12.0 is exactly 2 seconds on and
    // asks again, as does 14.0, which gets unknown. From then on even 16 more seconds bring no new
    // question.
    Frame(10.0);
    Frame(11.5);
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(SystemThemeReading(), kSystemThemeDark);
    Frame(12.0);
    Frame(14.0);  // the answer becomes unknown
    EXPECT_EQ(asked, 3u);
    Frame(30.0);
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(SystemThemeReading(), kSystemThemeUnknown);

    SetThemeIfOffered(kThemeDark);
    // This frame has to run while Dark is chosen. It clears the memory of the unknown answer, so
    // choosing System again asks at once at 31.5, the fourth time.
    Frame(31.0);  // forgets that it has read
    SetThemeIfOffered(kThemeSystem);
    Frame(31.5);
    EXPECT_EQ(asked, 4u);
    EXPECT_EQ(SystemThemeReading(), kSystemThemeLight);

    const std::string log = LogText();
    EXPECT_NE(log.find("[Theme] system setting: dark -> sombre\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Theme] system setting: unknown -> sombre\n"), std::string::npos);
    EXPECT_NE(log.find("[Theme] system setting: light -> clair\n"), std::string::npos);
    // Dark was read twice, at 10.0 and 12.0, but only a changed reading is logged. The second
    // search starts one character after the first hit, so it can find only a later line.
    EXPECT_EQ(log.find("dark -> sombre", log.find("dark -> sombre") + 1), std::string::npos);  // logged once
}

TEST(ThemePalette, EachThemeHasItsTableAndUnknownIdsGetDark) {
    EXPECT_EQ(&ThemePaletteFor(99), &ThemePaletteFor(kThemeDark));
    for (int32_t id : {kThemeClassic, kThemeDark, kThemeLight, kThemeNeon}) {
        const ThemePalette& palette = ThemePaletteFor(id);
        const uint32_t text = palette.packed[kThemeText];
        const ThemeColour& style_text = palette.style[kThemeText];
        // Red sits in the lowest byte and alpha in the highest; adding 0.5 before the cast rounds
        // to the nearest byte.
        EXPECT_EQ(text & 0xFF, static_cast<uint32_t>(style_text.r * 255.0f + 0.5f)) << id;
        EXPECT_EQ(text >> 24, 255u) << id;
        EXPECT_GT(palette.style[kThemeContactSheetPaintColour].a, 0.0f) << id;
    }
    EXPECT_NE(ThemePaletteFor(kThemeLight).packed[kThemeText], ThemePaletteFor(kThemeDark).packed[kThemeText]);
}

TEST_F(ThemeTest, AnUnansweredSystemSettingGivesDarkAndIsLoggedOnce) {
    SetUpThemeAtStart(context_);
    SetThemeIfOffered(kThemeSystem);
    detail::SetSystemThemeReaderForTest([] { return kSystemThemeUnknown; });
    Frame(0.0);
    Frame(5.0);  // an unknown answer is not asked again
    // An unknown reading stands for dark, which is already active, so there is nothing to apply.
    EXPECT_FALSE(ApplyThemeIfChanged(context_));
    EXPECT_EQ(ActiveThemeId(), kThemeDark);
    EXPECT_FALSE(SystemThemeKnown() && SystemThemeReading() != kSystemThemeUnknown);
    const std::string log = LogText();
    const std::string line = "[Theme] system setting: unknown -> sombre\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

TEST_F(ThemeTest, ASwitchRestylesFromTheNewPaletteAndRefillsTheFontBlock) {
    SetUpThemeAtStart(context_);
    int refills = 0;
    // Either hook may be left null; the switch then skips it.
    SetThemeChangeHooks(ThemeChangeHooks{nullptr, [&] { ++refills; }});
    SetThemeIfOffered(kThemeLight);
    ASSERT_TRUE(ApplyThemeIfChanged(context_));
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), 0xFFBDB8B4u);  // B4B8BD
    EXPECT_EQ(style.Colors[ImGuiCol_Tab].w, 0.0f);
    EXPECT_EQ(style.FramePadding.x, 12.0f);
    EXPECT_EQ(refills, 1);
}
