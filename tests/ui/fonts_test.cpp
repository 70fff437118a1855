#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/font_dirs.h"
#include "tests/support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/fonts_files.h"
#include "ui/theme.h"

namespace {

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override { context_ = ImGui::CreateContext(); }
    void TearDown() override {
        ImGui::DestroyContext(context_);
        CurrentInterfaceFonts() = {};
        detail::ResetThemeForTest();
    }
    ImFontAtlas& Atlas() { return *ImGui::GetIO().Fonts; }

    ImGuiContext* context_ = nullptr;
};

// The system's DejaVu faces, when installed: two faces whose digits differ in width.
bool FindDejaVu(std::string& sans, std::string& mono) {
    const std::vector<std::string> found = FindFontFiles({"DejaVuSans.ttf", "DejaVuSansMono.ttf"}, FontDirs());
    if (found.size() != 2) return false;
    sans = found[0];
    mono = found[1];
    return true;
}

}  // namespace

TEST_F(FontsTest, AFaceThatCannotLoadGivesNone) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / "notes.ttf", "this is not a font, only a file named like one");
    testsupport::WriteWholeFile(dir / "tiny.ttf", "\x00\x01");

    EXPECT_EQ(AddThemedFace(context_, ThemeFaceSpec{}, 16.0f, 0.0f), nullptr);
    EXPECT_EQ(AddThemedFace(context_, ThemeFaceSpec{(dir / "missing.ttf").string(), {}}, 16.0f, 0.0f), nullptr);
    EXPECT_EQ(AddThemedFace(context_, ThemeFaceSpec{(dir / "notes.ttf").string(), {}}, 16.0f, 0.0f), nullptr);
    EXPECT_EQ(AddThemedFace(context_, ThemeFaceSpec{(dir / "tiny.ttf").string(), {}}, 16.0f, 0.0f), nullptr);
    EXPECT_EQ(Atlas().Fonts.Size, 0);
    EXPECT_EQ(Atlas().ConfigData.Size, 0);
}

TEST_F(FontsTest, DigitsComeFromTheDigitsFileAndEverythingElseFromTheFace) {
    std::string sans, mono;
    if (!FindDejaVu(sans, mono)) GTEST_SKIP() << "DejaVu fonts are not installed";

    ImFont* plain_sans = AddThemedFace(context_, ThemeFaceSpec{sans, {}}, 20.0f, 0.0f);
    ImFont* plain_mono = AddThemedFace(context_, ThemeFaceSpec{mono, {}}, 20.0f, 0.0f);
    ImFont* themed = AddThemedFace(context_, ThemeFaceSpec{sans, mono}, 20.0f, 3.0f);
    // A digits file that does not load leaves the face with its own digits.
    ImFont* broken_digits = AddThemedFace(context_, ThemeFaceSpec{sans, sans + ".missing"}, 20.0f, 0.0f);
    ASSERT_TRUE(plain_sans && plain_mono && themed && broken_digits);
    ASSERT_TRUE(Atlas().Build());

    for (ImWchar digit = '0'; digit <= '9'; ++digit) {
        const ImFontGlyph* glyph = themed->FindGlyphNoFallback(digit);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->AdvanceX, plain_mono->FindGlyphNoFallback(digit)->AdvanceX);
        EXPECT_EQ(glyph->Y0, plain_mono->FindGlyphNoFallback(digit)->Y0 + 3.0f);
    }
    EXPECT_NE(plain_sans->FindGlyphNoFallback('0')->AdvanceX, plain_mono->FindGlyphNoFallback('0')->AdvanceX);
    for (ImWchar letter : {ImWchar('A'), ImWchar('m'), ImWchar(0xE9)}) {
        EXPECT_EQ(themed->FindGlyphNoFallback(letter)->AdvanceX, plain_sans->FindGlyphNoFallback(letter)->AdvanceX);
        EXPECT_EQ(themed->FindGlyphNoFallback(letter)->Y0, plain_sans->FindGlyphNoFallback(letter)->Y0 + 3.0f);
    }
    EXPECT_EQ(broken_digits->FindGlyphNoFallback('0')->AdvanceX, plain_sans->FindGlyphNoFallback('0')->AdvanceX);
}

TEST_F(FontsTest, TheClassicLookUsesTheLibrarysOwnFace) {
    SetActiveThemeId(0);
    LoadInterfaceFonts(context_, 1.0f);
    ASSERT_NE(CurrentInterfaceFonts().main, nullptr);
    ASSERT_NE(SmallFont(), nullptr);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_EQ(CurrentInterfaceFonts().main->FontSize, kBuiltInFontPixels);
    EXPECT_FLOAT_EQ(SmallFont()->FontSize, kBuiltInFontPixels * kSmallFontFactor);
}

TEST_F(FontsTest, ThemedLooksTakeAnInstalledFaceElseTheLibrarysOwn) {
    testsupport::TempDir empty;
    testsupport::ScopedEnv home("HOME", empty.Path().string());
    testsupport::ScopedEnv data_home("XDG_DATA_HOME", empty.Path().string());
    testsupport::ScopedEnv data_dirs("XDG_DATA_DIRS", empty.Path().string());
    std::string sans, mono;
    if (FindDejaVu(sans, mono)) {
        // The system's folder is always searched: with DejaVu there, it is the face.
        SetActiveThemeId(1);
        LoadInterfaceFonts(context_, 2.0f);
        ASSERT_NE(CurrentInterfaceFonts().main, nullptr);
        ASSERT_TRUE(Atlas().Build());
        EXPECT_EQ(CurrentInterfaceFonts().main->FontSize, kInterfaceFontPixels * 2.0f);
        return;
    }
    SetActiveThemeId(1);
    LoadInterfaceFonts(context_, 2.0f);
    ASSERT_NE(CurrentInterfaceFonts().main, nullptr);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_EQ(CurrentInterfaceFonts().main->FontSize, kBuiltInFontPixels * 2.0f);
}

TEST(FontFiles, BrandCandidatesPreferThePlayersOwnFacesWhereverTheyLie) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "fonts/ms/sub");
    testsupport::WriteWholeFile(dir / "fonts/ms/sub/segoeuib.ttf", "font");
    testsupport::WriteWholeFile(dir / "fonts/segoeuil.ttf", "font");
    testsupport::ScopedEnv data_home("XDG_DATA_HOME", dir.Path().string());

    const std::vector<std::string> semibold = BrandFontCandidates(0);
    ASSERT_FALSE(semibold.empty());
    EXPECT_EQ(semibold.front(), (dir / "fonts/ms/sub/segoeuib.ttf").string());
    const std::vector<std::string> light = BrandFontCandidates(1);
    ASSERT_FALSE(light.empty());
    EXPECT_EQ(light.front(), (dir / "fonts/segoeuil.ttf").string());
    EXPECT_TRUE(BrandFontCandidateNames(2).empty());

    EXPECT_EQ(BrandFontCandidateNames(0).front(), "segoeuisb.ttf");
    EXPECT_EQ(BrandFontCandidateNames(1).front(), "segoeuil.ttf");
}

TEST(FontFiles, FindsEachNameOnceInFolderOrder) {
    testsupport::TempDir first, second;
    testsupport::WriteWholeFile(first / "b.ttf", "1");
    testsupport::WriteWholeFile(second / "a.ttf", "2");
    testsupport::WriteWholeFile(second / "b.ttf", "3");
    EXPECT_EQ(FindFontFiles({"a.ttf", "b.ttf", "c.ttf"}, {first.Path().string(), second.Path().string()}),
              (std::vector<std::string>{(second / "a.ttf").string(), (first / "b.ttf").string()}));
}
