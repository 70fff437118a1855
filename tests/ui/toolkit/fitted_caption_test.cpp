#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

float CaptionWidth(const std::string& text) {
    return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, text.c_str()).x;
}

const std::string kEllipsis = "\xE2\x80\xA6";

// A width of one unit a character, the mark included.
float Characters(std::string_view text) {
    float count = 0.0f;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1.0f : 0.0f;
    return count;
}

bool TooltipShown() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active) return true;
    return false;
}

}  // namespace

TEST(FittedCaptionTest, TheIdPartIsNeverShown) {
    struct Case {
        const char* label;
        const char* visible;
    };
    for (const Case& c : {Case{"Color##export_color", "Color"}, Case{"##only_an_id", ""}, Case{"Plain", "Plain"},
                          Case{"A#B", "A#B"}, Case{"", ""}}) {
        EXPECT_EQ(VisibleLabelText(c.label), c.visible) << c.label;
    }
}

TEST(FittedCaptionTest, ALabelIsShortenedOnlyWhenItsVisibleTextDoesNotFit) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float size = ImGui::GetFontSize();
        // The id part of a label takes no room: "Size" fits its own width even with a long id behind it.
        const FittedCaption whole =
            FitCaption(nullptr, size, VisibleLabelText("Size##a_very_long_identifier"), CaptionWidth("Size"));
        EXPECT_EQ(whole.shown, "Size");
        EXPECT_FALSE(whole.shortened);
        // A text is taken whole: a sequence's frame marks are part of its name.
        EXPECT_EQ(FitCaption(nullptr, size, "shot.####.exr", 1000.0f).shown, "shot.####.exr");
        const FittedCaption cut = FitCaption(nullptr, size, "Not Approved", CaptionWidth("Not A" + kEllipsis));
        EXPECT_EQ(cut.shown, "Not A" + kEllipsis);
        EXPECT_TRUE(cut.shortened);
        const FittedCaption none = FitCaption(nullptr, size, "Approved", -5.0f);
        EXPECT_EQ(none.shown, kEllipsis);
        EXPECT_TRUE(none.shortened);
    });
}

TEST(FittedCaptionTest, TheCaptionStaysInItsBoxAndAShortenedOneShowsItsWholeTextOnHover) {
    testsupport::HeadlessFrames frames;
    const CaptionBox box{ImVec2(10, 10), ImVec2(60, 30), 0.5f};
    const ImVec2 inside(30, 20), outside(300, 200);
    struct Case {
        const char* label;
        ImVec2 mouse;
        bool tooltip;
    };
    for (const Case& c : {Case{"A long playlist row name##row7", inside, true},
                          Case{"A long playlist row name##row7", outside, false}, Case{"Hi##short", inside, false}}) {
        SCOPED_TRACE(c.label);
        FittedCaption fitted;
        ImVec4 clip{};
        bool tooltip = false;
        for (int frame = 0; frame < 2; ++frame) {
            frames.Step(c.mouse, false, [&] {
                ImDrawList* list = ImGui::GetWindowDrawList();
                fitted = DrawFittedCaption(list, nullptr, ImGui::GetFontSize(), box, 0xFFFFFFFFu,
                                           VisibleLabelText(c.label));
                clip = list->CmdBuffer.back().ClipRect;
                tooltip = TooltipShown();
            });
        }
        EXPECT_EQ(fitted.shown.find("##"), std::string::npos);
        EXPECT_LE(CaptionWidth(fitted.shown), box.max.x - box.min.x);
        EXPECT_EQ(tooltip, c.tooltip);
        // The text was drawn under the box's clip; the list is back on the window's clip afterwards.
        EXPECT_GT(clip.z - clip.x, box.max.x - box.min.x);
    }
}

// Names keep their start and their end: one unit a character, the mark included.
// Names shown together: each keeps from the word where it parts from the
// most alike name of another shot; its own other versions do not count.
TEST(DistinctNameStarts, StartAtTheWordWhereANameLeavesItsNeighbours) {
    const std::vector<std::string> names = {
        "sq010_sh010_comp_v001",     "sq010_sh010_comp_v002", "sq010_sh020_lighting_v003",
        "\xD1\x81\xD1\x86\xD0\xB5\xD0\xBD\xD0\xB0_010_v001", "plate", "plate", "sq020"};
    const std::vector<std::size_t> starts = DistinctNameStarts(names);
    ASSERT_EQ(starts.size(), names.size());
    // Its other version needs only the version; sh020 needs the shot.
    EXPECT_EQ(starts[0], 6u) << "from sh010";
    EXPECT_EQ(starts[1], 6u);
    EXPECT_EQ(starts[2], 6u) << "from sh020";
    EXPECT_EQ(starts[3], 0u) << "shares nothing";
    EXPECT_EQ(starts[4], 0u) << "the same name twice";
    EXPECT_EQ(starts[6], 0u) << "shares \"sq0\", not a whole word";
}

TEST(FitNameWith, ACutNameDropsTheStartItSharesWithTheOthers) {
    struct Case {
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {30.0f, "sq010_sh020_lighting_v003"},             // fits: whole
        {20.0f, "\xE2\x80\xA6sh020_lighting_v003"},     // the shared start goes first
        {14.0f, "\xE2\x80\xA6sh020_l\xE2\x80\xA6_v003"},  // then the middle of the rest
        {7.0f, "s\xE2\x80\xA6_v003"},                  // no room for the rest: the plain cut
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith("sq010_sh020_lighting_v003", c.width, Characters, 6);
        EXPECT_EQ(fitted.shown, c.shown) << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width);
    }
}

// A card's title beside its picture: a second line before any cut, broken
// after a word, inside one only to keep the name whole.
TEST(FitNameOnTwoLinesWith, BreaksAfterAWordAndCutsOnlyWhatTwoLinesCannotHold) {
    struct Case {
        const char* name;
        std::size_t distinct_start;
        float width;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"sq010_sh020_comp \xC2\xB7 v002", 6, 30.0f, "sq010_sh020_comp \xC2\xB7 v002", ""},
        {"sq010_sh020_comp \xC2\xB7 v002", 6, 15.0f, "sq010_sh020_", "comp \xC2\xB7 v002"},
        {"sq010_sh020_comp \xC2\xB7 v002", 6, 8.0f, "\xE2\x80\xA6sh020_", "co\xE2\x80\xA6 v002"},
        {"sq010_sh010_comp \xC2\xB7 v001", 6, 8.0f, "\xE2\x80\xA6sh010_", "co\xE2\x80\xA6 v001"},
        {"averyveryverylongname_v001", 0, 14.0f, "averyveryveryl", "ongname_v001"},
        {"sq010_averyverylongname_v001", 0, 14.0f, "sq010_averyver", "ylongname_v001"},
        {"sq010_v003", 0, 0.5f, "", ""},
    };
    for (const Case& c : cases) {
        const FittedNameLines lines = FitNameOnTwoLinesWith(c.name, c.width, Characters, c.distinct_start);
        EXPECT_EQ(lines.first, c.first) << c.name << " in " << c.width;
        EXPECT_EQ(lines.second, c.second) << c.name << " in " << c.width;
        EXPECT_LE(Characters(lines.first), c.width) << c.name;
        EXPECT_LE(Characters(lines.second), c.width) << c.name;
        EXPECT_EQ(lines.shortened, lines.first + lines.second != c.name) << c.name;
    }
}

TEST(FitNameWith, CutsTheMiddleKeepingTheVersionAndTheEnd) {
    struct Case {
        const char* name;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"sq010_sh010_comp_v003.mov", 40.0f, "sq010_sh010_comp_v003.mov"},
        {"sq010_sh010_comp_v003.mov", 16.0f, "sq010_\xE2\x80\xA6_v003.mov"},
        {"sq010_sh010_comp_v004.mov", 16.0f, "sq010_\xE2\x80\xA6_v004.mov"},
        {"plate_background_clean", 12.0f, "plat\xE2\x80\xA6" "d_clean"},
        {"sq010_sh010_comp_v003.mov", 6.0f, "s\xE2\x80\xA6.mov"},
        {"Καλημέρα_κόσμε_v002", 12.0f, "Καλημέ\xE2\x80\xA6_v002"},
        {"sq010_v003", 0.5f, ""},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith(c.name, c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.name << " in " << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width) << c.name;
        EXPECT_EQ(fitted.shortened, fitted.shown != c.name) << c.name;
    }
}
