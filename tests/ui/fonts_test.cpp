#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "tests/support/temp_dir.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/fonts_files.h"
#include "ui/theme.h"
#include "tests/support/skip_kind.h"
#include "tests/ui/interface_fonts_context.h"

namespace {

// Gives each test access to the atlas of the current ImGui context, which the base class provides
// along with `context_`.
class FontsTest : public testsupport::InterfaceFontsContext {
protected:
    ImFontAtlas& Atlas() { return *ImGui::GetIO().Fonts; }
    // The glyph offset the atlas was given for a font (its first configuration).
    float OffsetOf(const ImFont* font) {
        // Merged faces, such as separate digits, have configurations with the same DstFont.
        // Skipping those finds the face that the font was started with.
        for (const ImFontConfig& config : Atlas().ConfigData) {
            if (config.DstFont == font && !config.MergeMode) return config.GlyphOffset.y;
        }
        ADD_FAILURE() << "no configuration for the font";
        // NAN equals nothing, so the caller's comparison fails as well instead of matching by
        // chance.
        return NAN;
    }
};

// The system's DejaVu faces, when installed: two faces whose digits differ in width.
bool FindDejaVu(std::string& sans, std::string& mono) {
    sans = FirstExistingFile({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    mono = FirstExistingFile({"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"});
    // Both are needed: the digit tests compare one face against the other.
    return !sans.empty() && !mono.empty();
}

// Declares the two path variables in the test that uses it, so it has to stand at the top level of
// the test body, before the paths are used.
#define REQUIRE_DEJAVU(sans, mono) \
    std::string sans, mono;        \
    if (!FindDejaVu(sans, mono)) SKIP_MISSING() << "needs the DejaVu fonts (fonts-dejavu-core)"

InterfaceFontSources NoFaces() {
    InterfaceFontSources sources;
    sources.text_tool_path = [](int, int) { return std::string(); };
    return sources;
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
    EXPECT_EQ(LoadFontWithDigitFace(context_, InterfaceFontFiles{}, 16.0f, 0.0f), nullptr);
    // A failed load must leave nothing behind: a leftover configuration would go into the next
    // build of the atlas.
    EXPECT_EQ(Atlas().Fonts.Size, 0);
    EXPECT_EQ(Atlas().ConfigData.Size, 0);
}

TEST_F(FontsTest, DigitsComeFromTheDigitsFileAndEverythingElseFromTheFace) {
    REQUIRE_DEJAVU(sans, mono);

    ImFont* plain_sans = AddThemedFace(context_, ThemeFaceSpec{sans, {}}, 20.0f, 0.0f);
    ImFont* plain_mono = AddThemedFace(context_, ThemeFaceSpec{mono, {}}, 20.0f, 0.0f);
    ImFont* themed = AddThemedFace(context_, ThemeFaceSpec{sans, mono}, 20.0f, 3.0f);
    // A digits file that does not load leaves the face with its own digits.
    ImFont* broken_digits = AddThemedFace(context_, ThemeFaceSpec{sans, sans + ".missing"}, 20.0f, 0.0f);
    ASSERT_TRUE(plain_sans && plain_mono && themed && broken_digits);
    // Widths and positions are read from the glyphs, which the atlas fills in here.
    ASSERT_TRUE(Atlas().Build());

    for (ImWchar digit = '0'; digit <= '9'; ++digit) {
        // The lookup without fallback returns null for a missing glyph; the ordinary one would
        // return a substitute and hide the gap.
        const ImFontGlyph* glyph = themed->FindGlyphNoFallback(digit);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->AdvanceX, plain_mono->FindGlyphNoFallback(digit)->AdvanceX);
        // Digits are merged from another file, so they need the same 3 pixel shift as the letters
        // or they would sit on a different line.
        EXPECT_EQ(glyph->Y0, plain_mono->FindGlyphNoFallback(digit)->Y0 + 3.0f);
    }
    // Guards the loop above: if both faces had equally wide digits, matching widths would not show
    // which file they came from.
    EXPECT_NE(plain_sans->FindGlyphNoFallback('0')->AdvanceX, plain_mono->FindGlyphNoFallback('0')->AdvanceX);
    // 0xE9 is an accented letter outside ASCII, which shows that the range taken from the digits
    // file does not spill over.
    for (ImWchar letter : {ImWchar('A'), ImWchar('m'), ImWchar(0xE9)}) {
        EXPECT_EQ(themed->FindGlyphNoFallback(letter)->AdvanceX, plain_sans->FindGlyphNoFallback(letter)->AdvanceX);
        EXPECT_EQ(themed->FindGlyphNoFallback(letter)->Y0, plain_sans->FindGlyphNoFallback(letter)->Y0 + 3.0f);
    }
    EXPECT_EQ(broken_digits->FindGlyphNoFallback('0')->AdvanceX, plain_sans->FindGlyphNoFallback('0')->AdvanceX);
}

TEST(InterfaceFontMetrics, SizesAndOffsetsFollowTheScale) {
    struct Case {
        float scale, base, mono, own, own_plain, stand_in;
    };
    // Base size and offsets grow in proportion: at 1.5 the base is 24 and the own face's offset is
    // -2.75 x 1.5 = -4.125. The monospaced size is a whole number but not 14 times the scale: at
    // 1.5 it is 20, not 21. A scale of 0 or below is treated as 1.
    for (const Case& c :
         {Case{1.0f, 16.0f, 14.0f, -2.75f, 0.75f, -3.5f}, Case{1.5f, 24.0f, 20.0f, -4.125f, 1.125f, -5.25f},
          Case{2.0f, 32.0f, 27.0f, -5.5f, 1.5f, -7.0f}, Case{0.0f, 16.0f, 14.0f, -2.75f, 0.75f, -3.5f},
          Case{-2.0f, 16.0f, 14.0f, -2.75f, 0.75f, -3.5f}}) {
        SCOPED_TRACE(c.scale);
        const InterfaceFontMetrics metrics = InterfaceFontMetricsFor(c.scale);
        EXPECT_FLOAT_EQ(metrics.base, c.base);
        EXPECT_FLOAT_EQ(metrics.mono, c.mono);
        EXPECT_FLOAT_EQ(metrics.own_face_offset, c.own);
        EXPECT_FLOAT_EQ(metrics.own_plain_offset, c.own_plain);
        EXPECT_FLOAT_EQ(metrics.stand_in_offset, c.stand_in);
    }
}

TEST_F(FontsTest, TheProgramsOwnFacesGiveEverySlot) {
    REQUIRE_DEJAVU(sans, mono);
    InterfaceFontSources sources = NoFaces();
    // The order is regular, digits, mono, semibold, light. The monospaced file serves twice, as
    // the digits of the main face and as a face of its own.
    sources.files = InterfaceFontFiles{sans, mono, mono, {}, {}};
    LoadInterfaceFontsFrom(context_, 1.5f, sources);

    ASSERT_TRUE(UiFont() && UiFontPlain() && UiMonoFont());
    EXPECT_EQ(Atlas().Fonts[0], UiFont());  // the first face is the atlas's default
    EXPECT_NE(UiFontPlain(), UiFont());
    // The same file fills both slots with different offsets, 1.5 times -2.75 for the main font and
    // 1.5 times 0.75 for the plain one, so they have to be separate fonts.
    EXPECT_FLOAT_EQ(OffsetOf(UiFont()), -4.125f);
    EXPECT_FLOAT_EQ(OffsetOf(UiFontPlain()), 1.125f);
    EXPECT_FLOAT_EQ(OffsetOf(UiMonoFont()), 0.0f);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_FLOAT_EQ(UiFont()->FontSize, 24.0f);
    EXPECT_FLOAT_EQ(UiMonoFont()->FontSize, 20.0f);
    // Digits of the main face are the monospaced face's, scaled to the base size.
    EXPECT_FLOAT_EQ(UiFont()->FindGlyphNoFallback('7')->AdvanceX,
                    UiMonoFont()->FindGlyphNoFallback('7')->AdvanceX * 24.0f / 20.0f);
}

TEST_F(FontsTest, WithoutTheMonospacedFileTheMainFaceKeepsItsDigitsAndMonoIsNull) {
    REQUIRE_DEJAVU(sans, mono);
    // Loaded first, at the same 16 pixels and with its own digits. The interface load adds to the
    // atlas without clearing it, so this font is still valid for the comparison at the end.
    ImFont* reference = AddThemedFace(context_, ThemeFaceSpec{sans, {}}, 16.0f, 0.0f);
    InterfaceFontSources sources = NoFaces();
    sources.files.regular = sans;
    LoadInterfaceFontsFrom(context_, 1.0f, sources);
    ASSERT_NE(UiFont(), nullptr);
    EXPECT_EQ(UiMonoFont(), nullptr);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_EQ(UiFont()->FindGlyphNoFallback('1')->AdvanceX, reference->FindGlyphNoFallback('1')->AdvanceX);
}

TEST_F(FontsTest, AMissingOwnFaceFallsBackToTheFirstExistingStandIn) {
    REQUIRE_DEJAVU(sans, mono);
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / "broken.ttf", "not a font");
    InterfaceFontSources sources = NoFaces();
    sources.files.regular = (dir / "broken.ttf").string();  // there but unreadable: counts as missing
    // Candidates are tried in order and the first that exists is taken, so the absent one is
    // passed over.
    sources.stand_ins = {(dir / "absent.ttf").string(), sans};
    LoadInterfaceFontsFrom(context_, 2.0f, sources);

    ASSERT_TRUE(UiFont() && UiFontPlain());
    EXPECT_NE(UiFontPlain(), UiFont());
    EXPECT_EQ(UiMonoFont(), nullptr);
    EXPECT_FLOAT_EQ(OffsetOf(UiFont()), -7.0f);
    EXPECT_FLOAT_EQ(OffsetOf(UiFontPlain()), 0.0f);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_FLOAT_EQ(UiFont()->FontSize, 32.0f);
    // ImGui's debug name starts with the file name and may go on with the size, so only the
    // beginning is compared.
    EXPECT_EQ(std::string(UiFont()->GetDebugName()).rfind("DejaVuSans.ttf", 0), 0u);
}

TEST_F(FontsTest, WithNoFaceAtAllTheLibrarysOwnFaceServesBothSlots) {
    InterfaceFontSources sources = NoFaces();
    sources.stand_ins = {"/nonexistent/segoeui.ttf"};
    LoadInterfaceFontsFrom(context_, 1.5f, sources);
    ASSERT_NE(UiFont(), nullptr);
    EXPECT_EQ(UiFontPlain(), UiFont());
    EXPECT_EQ(UiMonoFont(), nullptr);
    EXPECT_EQ(Atlas().Fonts.Size, 1);
    EXPECT_FLOAT_EQ(OffsetOf(UiFont()), -5.25f);
    ASSERT_TRUE(Atlas().Build());
    EXPECT_FLOAT_EQ(UiFont()->FontSize, 24.0f);
}

TEST_F(FontsTest, TheClassicLookUsesTheLibrarysOwnFaceAtItsOwnSize) {
    InterfaceFontSources sources = NoFaces();
    sources.classic = true;
    LoadInterfaceFontsFrom(context_, 1.0f, sources);
    ASSERT_NE(UiFont(), nullptr);
    EXPECT_EQ(UiFontPlain(), UiFont());
    ASSERT_TRUE(Atlas().Build());
    // Without the classic setting the built-in face takes the interface's base size, as the test
    // above shows; with it the face keeps its own.
    EXPECT_EQ(UiFont()->FontSize, kBuiltInFontPixels);
}

// The text tool's faces cost nothing at start: each is added to the atlas
// between frames once drawn, and UiFont draws its letters until then.
TEST_F(FontsTest, ATextToolFaceIsAddedOnlyOnceDrawnAndUiFontStandsInUntilThen) {
    REQUIRE_DEJAVU(sans, mono);
    std::vector<std::pair<int, int>> asked;
    InterfaceFontSources sources = NoFaces();
    sources.files.regular = sans;
    // The lookup is called long after the load, when a wanted face is added, so what it captures
    // by reference must still be alive then.
    sources.text_tool_path = [&](int family, int style) {
        asked.emplace_back(family, style);
        if (family == 2 && style == TextToolStyleIndex(true, false)) return mono;
        if (family == 3 && style == 0) return std::string("/nonexistent/consola.ttf");
        return std::string();
    };
    LoadInterfaceFontsFrom(context_, 1.0f, sources);
    ASSERT_TRUE(BuildInterfaceAtlas(&Atlas()));
    // Counted after the start faces are loaded, so the later comparison shows exactly how many
    // faces were added on demand.
    const int faces_at_start = Atlas().Fonts.Size;
    EXPECT_TRUE(asked.empty()) << "no text tool face is looked for at start";
    EXPECT_FALSE(AddWantedTextToolFaces()) << "nothing drawn, nothing added";

    // Asking does two things: it returns a font usable at once and marks the face as wanted.
    // AddWantedTextToolFaces then adds the marked faces between frames, because the atlas cannot
    // change while a frame draws from it.
    EXPECT_EQ(TextToolFont(2, true, false), UiFont()) << "the frame that asks draws with UiFont";
    EXPECT_EQ(TextToolFont(3, false, false), UiFont());
    ASSERT_TRUE(AddWantedTextToolFaces());
    ImFont* bold_serif = TextToolFont(2, true, false);
    ASSERT_NE(bold_serif, UiFont());
    // Two faces were wanted but one has no file, so the atlas grows by one.
    EXPECT_EQ(Atlas().Fonts.Size, faces_at_start + 1);
    EXPECT_FLOAT_EQ(OffsetOf(bold_serif), -3.5f);
    const ImFontGlyph* letter = bold_serif->FindGlyphNoFallback('A');
    ASSERT_NE(letter, nullptr) << "built into the atlas, not an empty face";
    EXPECT_GT(letter->X1 - letter->X0, 0.0f);
    // Slot 0 is UiFont, followed by the families with four styles each: family 2, style 1 is 1 + 2
    // x 4 + 1 = slot 10.
    EXPECT_EQ(PanelFontBlock()[1 + 2 * kTextToolStyleCount + 1], bold_serif) << "the panels' block follows";

    // Each face is looked for once: the missing one keeps UiFont, nothing is added again.
    EXPECT_EQ(TextToolFont(3, false, false), UiFont());
    EXPECT_EQ(TextToolFont(2, true, false), bold_serif);
    EXPECT_FALSE(AddWantedTextToolFaces());
    // The lookup ran once for each face. The missing one is remembered too, otherwise its path
    // would be searched for again in every frame that draws it.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}, {3, 0}}));
    // The default family is UiFont; family numbers outside 0..4 are clamped.
    EXPECT_EQ(TextToolFont(0, true, true), UiFont());
    EXPECT_EQ(TextToolFont(-3, false, false), TextToolFont(0, false, false));
    EXPECT_EQ(TextToolFont(9, true, false), TextToolFont(4, true, false));

    // Loaded again (a theme's rebuild clears the atlas), the faces are asked for anew.
    Atlas().Clear();
    // Clearing the atlas destroys its fonts, so `bold_serif` must not be used from here on; the
    // test fetches the face again.
    LoadInterfaceFontsFrom(context_, 1.0f, sources);
    ASSERT_TRUE(BuildInterfaceAtlas(&Atlas()));
    EXPECT_EQ(TextToolFont(2, true, false), UiFont());
    EXPECT_TRUE(AddWantedTextToolFaces());
    EXPECT_NE(TextToolFont(2, true, false), UiFont());
}

// Bold adds 1 and italic adds 2, which gives the styles 0 to 3 used as an index into the files.
TEST(TextToolFontFiles, StyleIndexAndFilesOfThisSystem) {
    EXPECT_EQ(TextToolStyleIndex(false, false), 0);
    EXPECT_EQ(TextToolStyleIndex(true, false), 1);
    EXPECT_EQ(TextToolStyleIndex(false, true), 2);
    EXPECT_EQ(TextToolStyleIndex(true, true), 3);
    EXPECT_EQ(TextToolFontPath(1, 0), "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    EXPECT_EQ(TextToolFontPath(2, 3), "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf");
    EXPECT_EQ(TextToolFontPath(3, 2), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf");
    EXPECT_EQ(TextToolFontPath(4, 3), "/usr/share/fonts/opentype/comic-neue/ComicNeue-BoldItalic.otf");
    // Family 0 is the interface font and has no file of its own. Numbers out of range give an
    // empty path here, whereas TextToolFont clamps the family.
    EXPECT_EQ(TextToolFontPath(0, 0), "");
    EXPECT_EQ(TextToolFontPath(5, 0), "");
    EXPECT_EQ(TextToolFontPath(1, 4), "");
}

TEST(BrandFontPixels, RoundsInSinglePrecision) {
    EXPECT_EQ(BrandFontPixels(1.0f), 36.0f);
    // So close to a half, a different precision could change the result by a whole pixel.
    EXPECT_EQ(BrandFontPixels(1.25f), 45.0f);  // 45.499996 + 0.5 stays below 46
    EXPECT_EQ(BrandFontPixels(2.0f), 73.0f);
    EXPECT_EQ(BrandFontPixels(0.0f), 36.0f);
}

TEST_F(FontsTest, BrandFacesComeFromTheOwnFilesThenTheCandidatesElseThePlainFont) {
    REQUIRE_DEJAVU(sans, mono);
    InterfaceFontSources interface = NoFaces();
    interface.files.regular = sans;
    LoadInterfaceFontsFrom(context_, 1.0f, interface);

    BrandFontSources own;
    // The program's own file wins: `sans` is offered as a candidate for the 600 face and exists,
    // yet `mono` is used. The 300 face has neither a file nor a candidate and falls back to the
    // plain font.
    own.files.semibold = mono;
    own.face_600 = {sans};
    own.face_300 = {};
    EXPECT_EQ(LoadBrandFontsFrom(context_, 1.0f, own),
              "[Brand] lockup fonts at 36 px: 600 = " + mono + ", 300 = the regular font");
    ASSERT_NE(LockupFont600(), nullptr);
    EXPECT_NE(LockupFont600(), UiFontPlain());
    EXPECT_EQ(LockupFont300(), UiFontPlain());

    BrandFontSources candidates;
    // The first path does not exist, so the second is taken, and the returned text names the file
    // that was really loaded.
    candidates.face_600 = {"/nonexistent/segoeuisb.ttf", sans};
    candidates.face_300 = {mono};
    EXPECT_EQ(LoadBrandFontsFrom(context_, 2.0f, candidates),
              "[Brand] lockup fonts at 73 px: 600 = " + sans + ", 300 = " + mono);
    EXPECT_NE(LockupFont300(), UiFontPlain());

    BrandFontSources none;
    none.face_600 = {"/nonexistent/a.ttf"};
    EXPECT_EQ(LoadBrandFontsFrom(context_, 1.0f, none),
              "[Brand] lockup fonts at 36 px: 600 = the regular font (no bold face found), 300 = the regular font");
    // Both slots held loaded faces from the previous call; a load that finds nothing must set them
    // back to the plain font rather than keep the old ones.
    EXPECT_EQ(LockupFont600(), UiFontPlain());
    EXPECT_EQ(LockupFont300(), UiFontPlain());
    ASSERT_TRUE(Atlas().Build());
}

TEST(FontFiles, InterfaceFilesKeepOnlyResolvedPathsThatExist) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "fonts/geist");
    // One letter is enough as content, because this step checks only that the file exists; whether
    // it is a font shows when it is loaded.
    testsupport::WriteWholeFile(dir / "fonts/geist/Geist-Regular.ttf", "f");
    testsupport::WriteWholeFile(dir / "fonts/geist/GeistMono-Regular.ttf", "f");
    std::vector<std::string> asked;
    // Returns a path for every name, found or not, so dropping the semibold and light files is up
    // to the function under test.
    const InterfaceFontFiles files = FindInterfaceFontFiles([&](const std::string& relative) {
        asked.push_back(relative);
        return (dir / relative).string();
    });
    EXPECT_EQ(files.regular, (dir / "fonts/geist/Geist-Regular.ttf").string());
    EXPECT_EQ(files.digits, (dir / "fonts/geist/GeistMono-Regular.ttf").string());
    EXPECT_EQ(files.mono, files.digits);
    EXPECT_EQ(files.semibold, "");
    EXPECT_EQ(files.light, "");
    // Four lookups for five fields: the monospaced file is resolved once and used for both digits
    // and mono.
    EXPECT_EQ(asked, (std::vector<std::string>{"fonts/geist/Geist-Regular.ttf", "fonts/geist/GeistMono-Regular.ttf",
                                               "fonts/geist/Geist-SemiBold.ttf", "fonts/geist/Geist-Light.ttf"}));
}

TEST(FontFiles, LinuxCandidatesAddTheOtherDistributionsPlaces) {
    using List = std::vector<std::string>;
    struct Case {
        std::string path;
        List expected;
    };
    // The given path stays first. The extra places depend on the family folder and, for DejaVu, on
    // the file: Sans and Sans Mono have different folders. A path with more folders below
    // truetype, or one outside it, is returned alone.
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
         {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
          "/usr/share/fonts/dejavu-sans-mono-fonts/DejaVuSansMono.ttf", "/usr/share/fonts/dejavu/DejaVuSansMono.ttf"}},
        {"/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
         {"/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
          "/usr/share/fonts/liberation-mono/LiberationMono-Bold.ttf",
          "/usr/share/fonts/liberation/LiberationMono-Bold.ttf"}},
        {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
         {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", "/usr/share/fonts/noto/NotoSans-Bold.ttf"}},
        {"/usr/share/fonts/truetype/a/b/c.ttf", {"/usr/share/fonts/truetype/a/b/c.ttf"}},
        {"/opt/fonts/x.ttf", {"/opt/fonts/x.ttf"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinuxFontCandidates(c.path), c.expected) << c.path;
}

TEST(FontFiles, LockupFaceCandidatesPerSystem) {
    EXPECT_EQ(LockupFaceCandidates(0, true),
              (std::vector<std::string>{"C:\\Windows\\Fonts\\segoeuisb.ttf", "C:\\Windows\\Fonts\\segoeuib.ttf"}));
    EXPECT_EQ(LockupFaceCandidates(1, true),
              (std::vector<std::string>{"C:\\Windows\\Fonts\\segoeuil.ttf", "C:\\Windows\\Fonts\\segoeuisl.ttf"}));
    // Without Windows there is no candidate for the light face, so the lockup's 300 face then
    // needs its own file or becomes the plain font.
    EXPECT_TRUE(LockupFaceCandidates(1, false).empty());
    const std::vector<std::string> bold = LockupFaceCandidates(0, false);
    // Two families with three places each: the Liberation paths fill 0 to 2 and the DejaVu paths
    // start at 3.
    ASSERT_EQ(bold.size(), 6u);
    EXPECT_EQ(bold.front(), "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
    EXPECT_EQ(bold[3], "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

namespace {

TEST(FontBlockTest, HoldsTheSlotsInTheirFixedOrder) {
    // Distinct stand-in handles; the block only copies them.
    std::array<char, kFontBlockSize> marks{};
    // Each address is unique and is only compared, never read as a font.
    const auto mark = [&marks](size_t i) { return reinterpret_cast<ImFont*>(&marks[i]); };
    InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    fonts.main = mark(0);
    fonts.plain = mark(21);
    fonts.mono = mark(22);
    fonts.lockup_600 = mark(23);
    fonts.lockup_300 = mark(24);
    FontBlock block{};
    // Slot numbers match the marks: 0 is the main font, 1 to 20 are five text tool families of
    // four styles, and 21 to 24 are plain, mono and the two lockup faces. None of the text tool
    // faces is loaded, so those twenty slots all hold mark 0.
    FillFontBlock(block);
    // Text tool faces not added yet are UiFont (the added ones: the test above).
    for (size_t i = 0; i < kFontBlockSize; ++i) EXPECT_EQ(block[i], mark(i >= 1 && i <= 20 ? 0 : i)) << "slot " << i;
    // The handles are shared by the whole program and point into the local `marks`, so they must
    // be reset before the array goes away.
    CurrentInterfaceFonts() = {};
}

}  // namespace

// Names, notes and chat in Greek and Cyrillic come out as letters, not boxes.
TEST_F(FontsTest, GreekAndCyrillicNamesAreLetters) {
    REQUIRE_DEJAVU(sans, mono);
    InterfaceFontSources sources = NoFaces();
    sources.files = InterfaceFontFiles{sans, mono, mono, {}, {}};
    LoadInterfaceFontsFrom(context_, 1.0f, sources);
    // MissingGlyphs is asked about the finished font, so the build has to come first.
    ASSERT_TRUE(Atlas().Build());
    // An empty result means that each character has a glyph, accented Greek letters included. The
    // Cyrillic text also has digits, which come from the monospaced file.
    EXPECT_TRUE(MissingGlyphs(UiFont(), "Καλημέρα κόσμε").empty());
    EXPECT_TRUE(MissingGlyphs(UiFont(), "Съёмка 12, дубль 3").empty());
}
