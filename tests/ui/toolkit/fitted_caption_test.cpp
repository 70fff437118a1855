#include <gtest/gtest.h>

#include <algorithm>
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
                fitted =
                    DrawFittedCaption(list, nullptr, ImGui::GetFontSize(), box, 0xFFFFFFFFu, VisibleLabelText(c.label));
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

// A counter too wide for its room drops its last parts whole: a frame
// number is shown whole or not at all.
TEST(FitPartsWith, GivesWayByWholeParts) {
    struct Case {
        float width;
        const char* shown;
    };
    const std::string counter = "1001 \xC2\xB7 12 / 48";
    const Case cases[] = {
        {14.0f, "1001 \xC2\xB7 12 / 48"},
        {13.0f, "1001\xE2\x80\xA6"},
        {5.0f, "1001\xE2\x80\xA6"},
        {4.0f, "\xE2\x80\xA6"},
        {0.5f, ""},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitPartsWith(counter, " \xC2\xB7 ", c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.width;
        EXPECT_EQ(fitted.shortened, fitted.shown != counter) << c.width;
    }
    EXPECT_EQ(FitPartsWith("a \xC2\xB7 b \xC2\xB7 cc", " \xC2\xB7 ", 6.0f, Characters).shown,
              "a \xC2\xB7 b\xE2\x80\xA6");
}

// Names shown together keep from the first word where any of them differ.
// A value is cut with "…" where no number is halved: "2026:12:31 22:18:5"
// read as another time, and "1.5" of "1.25" as another figure.
TEST(FitValueWith, NeverCutsANumberInItsMiddle) {
    struct Case {
        const char* value;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"2026:12:31 22:18:56", 19.0f, "2026:12:31 22:18:56"},
        {"2026:12:31 22:18:56", 18.0f, "2026:12:31 22:18:\xE2\x80\xA6"},
        {"2026:12:31 22:18:56", 16.0f, "2026:12:31 22:\xE2\x80\xA6"},
        {"2026:12:31 22:18:56", 12.0f, "2026:12:31\xE2\x80\xA6"},
        {"ratio 1.25 of 3", 9.0f, "ratio\xE2\x80\xA6"},
        {"Linear sRGB", 8.0f, "Linear\xE2\x80\xA6"},
        {"12345678", 5.0f, "\xE2\x80\xA6"},
        {"12345678", 0.5f, ""},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitValueWith(c.value, c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.value << " in " << c.width;
        EXPECT_EQ(fitted.shortened, fitted.shown != c.value);
    }
}

// A path gives up its folders from the start, each whole, before any of its
// file name; a name too long even alone is cut as a name.
TEST(FitPathWith, DropsWholeFoldersBeforeTheFileName) {
    struct Case {
        const char* path;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"/mnt/show/logos/studio_v002.png", 31.0f, "/mnt/show/logos/studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 30.0f, "\xE2\x80\xA6/show/logos/studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 23.0f, "\xE2\x80\xA6/logos/studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 22.0f, "\xE2\x80\xA6/studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 17.0f, "\xE2\x80\xA6/studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 15.0f, "studio_v002.png"},
        {"/mnt/show/logos/studio_v002.png", 12.0f, "studio_v002\xE2\x80\xA6"},
        {"relative/logo.png", 12.0f, "\xE2\x80\xA6/logo.png"},
        {"logo_20261231.png", 14.0f, "logo_20261231\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitPathWith(c.path, c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.path << " in " << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width) << c.path;
        EXPECT_EQ(fitted.shortened, fitted.shown != c.path) << c.path;
    }
}

TEST(DistinctNameStarts, StartAtTheFirstWordTheNamesDoNotShare) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        // One shot's departments: the shot stays although the rows share it.
        {{"sq010_sh010_comp_v001", "sq010_sh010_roto_v001", "sq010_sh020_comp_v002"}, {6, 6, 6}},
        // Two departments, or two versions, of one shot still name the shot.
        {{"sq010_sh010_comp_v001", "sq010_sh010_roto_v001"}, {6, 6}},
        {{"sq010_sh020_comp_v001.mov", "sq010_sh020_comp_v002.mov"}, {6, 6}},
        {{"sh020 \xC2\xB7 comp \xC2\xB7 v001", "sh020 \xC2\xB7 comp \xC2\xB7 v002"}, {0, 0}},
        {{"sq010_sh010_plate", "sq010_sh020_plate"}, {6, 6}},  // no version: the shot still stays
        {{"sq010_sh010_comp_v001", "sq020"}, {0, 0}},          // shares "sq0", not a whole word
        {{"sq010_sh010", "\xD1\x81\xD1\x86\xD0\xB5\xD0\xBD\xD0\xB0_010"}, {0, 0}},
        {{"plate", "plate"}, {0, 0}},
        {{"sq010_sh010_comp_v001"}, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(DistinctNameStarts(c.names), c.starts) << c.names[0];
}

// A cut name gives up what it shares with its neighbours before the
// words that tell it apart, and never halves a number.
TEST(FitNameWith, ACutNameDropsTheStartItSharesWithTheOthers) {
    struct Case {
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {30.0f, "sq010_sh020_lighting_v003"},             // fits: whole
        {20.0f, "\xE2\x80\xA6sh020_lighting_v003"},       // the shared start goes first
        {14.0f, "\xE2\x80\xA6sh020_li\xE2\x80\xA6v003"},  // then the end of the department
        {7.0f, "\xE2\x80\xA6v003"},                       // then the shot, whole: never "sh0"
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith("sq010_sh020_lighting_v003", c.width, Characters, 6);
        EXPECT_EQ(fitted.shown, c.shown) << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width);
    }
}

// Twenty-four rows that differ only in shot, department and version: cut to
// the room of a playlist row, every pair still tells its difference and no
// number is halved.
TEST(FitNameWith, RowsOfManyShotsStayApartWhenCut) {
    std::vector<std::string> names;
    const char* departments[] = {"comp", "roto", "paint"};
    for (int shot = 1; shot <= 4; ++shot)
        for (const char* department : departments)
            for (int version = 1; version <= 2; ++version)
                names.push_back("sq010_sh0" + std::to_string(shot) + "0_" + department + "_v00" +
                                std::to_string(version));
    ASSERT_EQ(names.size(), 24u);
    const std::vector<std::size_t> starts = DistinctNameStarts(names);
    for (const float width : {17.0f, 15.0f, 13.0f}) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const FittedCaption fitted = FitNameWith(names[i], width, Characters, starts[i]);
            EXPECT_LE(Characters(fitted.shown), width) << names[i];
            EXPECT_NE(fitted.shown.find(names[i].substr(6, 5)), std::string::npos) << "shot of " << fitted.shown;
            EXPECT_EQ(fitted.shown.substr(fitted.shown.size() - 4), names[i].substr(names[i].size() - 4));
            shown.push_back(fitted.shown);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_NE(shown[i], shown[j]) << width;
    }
}

// As a row's room shrinks, the shared start goes first, then the department,
// then the mark of the shared start, and only then the shot: at the
// narrowest a row still says which shot and version it is.
TEST(FitNameWith, TheShotOutlastsTheDepartmentAndTheSharedStartsMark) {
    struct Case {
        const char* name;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"sq010_sh020_comp_v001", 16.0f, "\xE2\x80\xA6sh020_comp_v001"},
        {"sq010_sh020_comp_v001", 14.0f, "\xE2\x80\xA6sh020_co\xE2\x80\xA6v001"},
        {"sq010_sh020_comp_v001", 11.0f, "\xE2\x80\xA6sh020\xE2\x80\xA6v001"},
        {"sq010_sh020_comp_v001", 10.0f, "sh020\xE2\x80\xA6v001"},
        {"sq010_sh020_comp_v001", 9.0f, "\xE2\x80\xA6v001"},
        {"sq010_sh020_comp \xC2\xB7 v001", 10.0f, "sh020\xE2\x80\xA6v001"},
        {"sq010_sh030_plate_v002.exr", 11.0f, "sh030\xE2\x80\xA6v002\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith(c.name, c.width, Characters, 6);
        EXPECT_EQ(fitted.shown, c.shown) << c.name << " in " << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width) << c.name;
        EXPECT_TRUE(fitted.shortened) << c.name;
    }
    // A name that shares no start with its neighbours keeps every mark of its cut.
    EXPECT_EQ(FitNameWith("sq010_sh020_comp_v001", 11.0f, Characters).shown, "\xE2\x80\xA6sh020\xE2\x80\xA6v001");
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
        {"sq010_sh020_comp \xC2\xB7 v002", 6, 8.0f, "\xE2\x80\xA6sh020_", "com\xE2\x80\xA6v002"},
        {"sq010_sh010_comp \xC2\xB7 v001", 6, 8.0f, "\xE2\x80\xA6sh010_", "com\xE2\x80\xA6v001"},
        // The narrowest card or row: shot over version, not the version alone.
        {"sq010_sh020_comp \xC2\xB7 v001", 6, 6.0f, "sh020\xE2\x80\xA6", "v001"},
        {"sq010_sh020_comp_v001", 6, 6.0f, "sh020\xE2\x80\xA6", "v001"},
        // Never inside a word: a long one is cut where two lines cannot hold it.
        {"averyveryverylongname_v001", 0, 14.0f, "averyveryvery\xE2\x80\xA6", "v001"},
        {"sq010_averyverylongname_v001", 0, 14.0f, "sq010_", "averyvery\xE2\x80\xA6v001"},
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
    // Cards side by side break alike, before the word that goes with the
    // version, whether or not the longer first line would have fitted.
    for (const char* department : {"comp", "plate", "lighting"}) {
        const std::string name = std::string("sq010_sh010_") + department + " \xC2\xB7 v002";
        const FittedNameLines lines = FitNameOnTwoLinesWith(name, 17.0f, Characters, 6);
        EXPECT_EQ(lines.first, "sq010_sh010_") << name;
        EXPECT_EQ(lines.second, std::string(department) + " \xC2\xB7 v002") << name;
    }
    // Where the first line has no room for the separator after its last
    // word, the break takes the separator's place: "_comp" never starts a line.
    const auto wide_marks = [](std::string_view text) {
        return Characters(text) + static_cast<float>(std::count(text.begin(), text.end(), '_'));
    };
    const FittedNameLines card = FitNameOnTwoLinesWith("sq010_sh020_comp \xC2\xB7 v001", 13.0f, wide_marks, 6);
    EXPECT_EQ(card.first, "sq010_sh020");
    EXPECT_EQ(card.second, "comp \xC2\xB7 v001");
}

// The break goes where the two lines come out most nearly equal, whatever
// the name's words: a long first line over a stub, or a stub over a long
// second line, tells the rows apart worse than two even lines.
TEST(FitNameOnTwoLinesWith, BalancesTheTwoLines) {
    struct Case {
        const char* name;
        float width;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"sq010_sh010_lgt_key_v001", 17.0f, "sq010_sh010_", "lgt_key_v001"},
        {"sq010_sh010_comp_plate", 17.0f, "sq010_sh010_", "comp_plate"},
    };
    for (const Case& c : cases) {
        const FittedNameLines lines = FitNameOnTwoLinesWith(c.name, c.width, Characters, 0);
        EXPECT_EQ(lines.first, c.first) << c.name << " in " << c.width;
        EXPECT_EQ(lines.second, c.second) << c.name << " in " << c.width;
        EXPECT_FALSE(lines.shortened) << c.name;
    }
}

TEST(FitNameWith, CutsWholeWordsKeepingTheVersion) {
    struct Case {
        const char* name;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"sq010_sh010_comp_v003.mov", 40.0f, "sq010_sh010_comp_v003.mov"},
        {"sq010_sh010_comp_v003.mov", 22.0f, "sq010_sh010_comp_v003\xE2\x80\xA6"},
        {"sq010_sh010_comp_v003.mov", 19.0f, "sq010_sh010_c\xE2\x80\xA6v003\xE2\x80\xA6"},
        {"sq010_sh010_comp_v003.mov", 13.0f, "\xE2\x80\xA6sh010\xE2\x80\xA6v003\xE2\x80\xA6"},
        {"sq010_sh010_comp_v003.mov", 6.0f, "\xE2\x80\xA6v003\xE2\x80\xA6"},
        {"plate_background_clean", 12.0f,
         "plate\xE2\x80\xA6"
         "clean"},  // one cut between whole words, not "pla…bac…cle…"
        {"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1_\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5_"
         "v002",
         14.0f, "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\xE2\x80\xA6v002"},
        {"sq010_v003", 0.5f, ""},
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith(c.name, c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.name << " in " << c.width;
        EXPECT_LE(Characters(fitted.shown), c.width) << c.name;
        EXPECT_EQ(fitted.shortened, fitted.shown != c.name) << c.name;
    }
}

// A long name no other row shares keeps whole words from its start and cuts
// at most one word before its version, so each run of cut text shows one
// "…" and no word is left a stub of one or two letters; a right-to-left
// name's marks read with it.
TEST(FitNameWith, ALongUnsharedNameKeepsWholeWordsAndOneCut) {
    const std::string latin = "background_night_plate_extended_third_pass_v003.mov";
    // "צילום_רקע_לילה_ארוך_מאוד_גרסה_שלישית_v003.mov", word by word.
    const std::string photo = "\xD7\xA6\xD7\x99\xD7\x9C\xD7\x95\xD7\x9D", back = "\xD7\xA8\xD7\xA7\xD7\xA2",
                      night = "\xD7\x9C\xD7\x99\xD7\x9C\xD7\x94", longer = "\xD7\x90\xD7\xA8\xD7\x95\xD7\x9A",
                      very = "\xD7\x9E\xD7\x90\xD7\x95\xD7\x93";
    const std::string hebrew =
        photo + "_" + back + "_" + night + "_" + longer + "_" + very +
        "_\xD7\x92\xD7\xA8\xD7\xA1\xD7\x94_\xD7\xA9\xD7\x9C\xD7\x99\xD7\xA9\xD7\x99\xD7\xAA_v003.mov";
    const std::string rtl_end = kEllipsis + "\xE2\x80\x8Fv003" + kEllipsis + "\xE2\x80\x8E";
    struct Case {
        const std::string& name;
        float width;
        std::string shown;
    };
    const Case cases[] = {
        {latin, 40.0f, "background_night_plate_extended" + kEllipsis + "v003" + kEllipsis},
        {latin, 22.0f, "background_night" + kEllipsis + "v003" + kEllipsis},
        {latin, 20.0f, "background_nig" + kEllipsis + "v003" + kEllipsis},
        {latin, 16.0f, "background" + kEllipsis + "v003" + kEllipsis},  // not "background_n…"
        {latin, 12.0f, "backgr" + kEllipsis + "v003" + kEllipsis},      // a stub only where nothing else fits
        {hebrew, 30.0f, photo + "_" + back + "_" + night + "_" + longer + "_" + very + rtl_end},
        {hebrew, 20.0f, photo + "_" + back + "_" + night + rtl_end},
        {hebrew, 12.0f, photo + rtl_end},
    };
    // The direction marks placing "…" take no room.
    const auto visible = [](std::string text) {
        for (const char* mark : {"\xE2\x80\x8E", "\xE2\x80\x8F"})
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
        return Characters(text);
    };
    for (const Case& c : cases) {
        const FittedCaption fitted = FitNameWith(c.name, c.width, Characters);
        EXPECT_EQ(fitted.shown, c.shown) << c.width;
        EXPECT_LE(visible(fitted.shown), c.width);
    }
}
