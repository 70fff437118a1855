/*
 * Checks the section of the layout text that records which views are on and which panel copies are
 * open. ViewsSectionText writes it, ParseViewsSection reads it and ReplaceViewsSection swaps it
 * within a larger text. The last test runs the same record through ImGui's own saving and loading,
 * where the installed hooks supply and receive the views.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/layout/saved_views.h"

namespace {

using saved_layout::SavedViews;

TEST(SavedViewsSection, WritesEveryKnownViewAndEachCopy) {
    SavedViews views;
    // The positions follow the order of the written lines, so the 1 at index 3 becomes Console=1.
    views.views = {0, 0, 0, 1, 0, 0, 0};
    views.copies = {{PanelKind::Inspector, 1}};
    EXPECT_EQ(saved_layout::ViewsSectionText(views),
              "[DovraneReview][Views]\nContactSheet=0\nSessionReview=0\nChat=0\nConsole=1\nVersionBoard=0\n"
              "MediaSessionOff=0\nInspectorOff=0\nCopy=inspector,1\n\n");
}

TEST(SavedViewsSection, ReadsOnlyWellFormedLines) {
    SavedViews views;
    const std::string text =
        "[Window][Console]\nPos=1,2\n[DovraneReview][Views]\nConsole=true\nChat=1\nCopy=media-session,5\n"
        "Copy=viewport,1\nCopy=media-session,1\r\nCopy=media-session,1\nnonsense\n[Window][Chat]\nConsole=1\n"
        "[DovraneReview][Views]\nInspectorOff=1\n";
    ASSERT_TRUE(saved_layout::ParseViewsSection(text, views));
    EXPECT_TRUE(views.copies_listed);
    // -1 marks a view the text did not set. Console=true is no number and Console=1 stands under
    // another window's header, so index 3 stays -1; Chat and InspectorOff fill indexes 2 and 6.
    EXPECT_EQ(views.views, (std::array<int32_t, 7>{-1, -1, 1, -1, -1, -1, 1})) << "both parts, one record";
    // Of four Copy lines one remains: number 5 is above the limit, the viewport has no copies and
    // the last line is a duplicate. The carriage return on the accepted line does no harm.
    ASSERT_EQ(views.copies.size(), 1u);
    EXPECT_EQ(views.copies[0], std::make_pair(PanelKind::MediaSession, 1));
    SavedViews untouched;
    EXPECT_FALSE(saved_layout::ParseViewsSection("[Window][Console]\n", untouched));
    // This flag lets a caller tell a section that lists no copies from a text that says nothing
    // about them.
    EXPECT_FALSE(untouched.copies_listed);
}

TEST(ReplaceViewsSection, PutsTheNewSectionOnItsOwnLineInPlaceOfTheOld) {
    const std::string section = "[DovraneReview][Views]\nConsole=1\n\n";
    EXPECT_EQ(ReplaceViewsSection("[Window][A]\nPos=1,1", section), "[Window][A]\nPos=1,1\n" + section);
    // The old section goes together with its blank line, and the new one is put at the end of the
    // text, after window B, not where the old one stood.
    EXPECT_EQ(ReplaceViewsSection("[Window][A]\n[DovraneReview][Views]\r\nChat=1\n\n[Window][B]\nX=1\n", section),
              "[Window][A]\n[Window][B]\nX=1\n" + section);
    EXPECT_EQ(ReplaceViewsSection("[Window][A]\n", ""), "[Window][A]\n");
}

TEST(SavedViewsHandler, TheLayoutTextCarriesTheViewsBothWays) {
    testsupport::HeadlessFrames frames;
    SavedViews live;
    live.views = {0, 0, 0, 0, 0, 1, 0};
    live.copies = {{PanelKind::Timeline, 2}};
    std::vector<SavedViews> applied;
    InstallSavedViewsHooks([&live] { return live; }, [&applied](const SavedViews& v) { applied.push_back(v); });
    // Installing again must replace the callbacks without adding a second handler, or the section
    // would be written twice.
    InstallSavedViewsHooks([&live] { return live; }, [&applied](const SavedViews& v) { applied.push_back(v); });
    std::size_t size = 0;
    const std::string text = ImGui::SaveIniSettingsToMemory(&size);
    EXPECT_NE(text.find("MediaSessionOff=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[DovraneReview][Views]"), text.rfind("[DovraneReview][Views]")) << "one handler only";

    ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].copies_listed);
    EXPECT_EQ(applied[0].copies, live.copies);
    EXPECT_EQ(applied[0].views, live.views);
    // Without a size ImGui takes the text as null-terminated.
    ImGui::LoadIniSettingsFromMemory("[Window][X]\nPos=0,0\n");
    EXPECT_EQ(applied.size(), 1u) << "a layout without the section changes no view";
    // The callbacks refer to local variables of this test, so they are removed before those go out
    // of scope.
    InstallSavedViewsHooks({}, {});
}

}  // namespace
