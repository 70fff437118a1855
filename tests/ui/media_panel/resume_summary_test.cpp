// The two lines of the resume card, made from a saved session.
#include "ui/media_panel/resume_card.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Builds the smallest session the summary reads: an object whose "playlist" is an array of objects
// with a "path". Starting from json::array() keeps an empty list an array instead of null.
json SessionOf(const std::vector<std::string>& paths) {
    json rows = json::array();
    for (const std::string& path : paths) rows.push_back({{"path", path}});
    return {{"playlist", rows}};
}

TEST(ResumeSummary, NamesTheFirstShotsAndWhen) {
    const ResumeSummaryTexts four =
        ResumeSummary(SessionOf({"/s/a.exr", "/s/b.exr", "/s/c.mov", "/s/d.mov"}), "", true);
    EXPECT_TRUE(four.has_resume);
    EXPECT_EQ(four.title, "Resume: a");
    // Three names fit and the dots stand for the fourth; the count still covers all four.
    EXPECT_EQ(four.detail, "4 shots (a, b, c...)");
    const ResumeSummaryTexts one = ResumeSummary(SessionOf({"C:\\shots\\x.mov"}), "yesterday", true);
    EXPECT_EQ(one.title, "Resume: x");
    EXPECT_EQ(one.detail, "1 shot (x), yesterday");
}

TEST(ResumeSummary, ThePlaylistNameWinsAndEmptySessionsOfferNothing) {
    json session = SessionOf({"/s/a.exr"});
    session["playlist_path"] = "/work/dailies.qjl";
    EXPECT_EQ(ResumeSummary(session, "", true).title, "Resume: dailies");
    EXPECT_FALSE(ResumeSummary(SessionOf({}), "", true).has_resume);
    EXPECT_FALSE(ResumeSummary(json::array(), "", true).has_resume);
    // Here the path is a number instead of text, and the malformed row offers nothing rather than
    // throwing.
    EXPECT_FALSE(ResumeSummary({{"playlist", {{{"path", 5}}}}}, "", true).has_resume);
}

// Just the last extension is dropped, and a leading dot does not start one. The second argument
// decides whether a backslash separates folders: "a\b.mov" gives "a\b" without it and "b" with it.
TEST(ResumeSummary, FileStemsKeepLeadingDotsAndInnerNumbers) {
    EXPECT_EQ(FileStemOf("/a/plate.0101.exr", true), "plate.0101");
    EXPECT_EQ(FileStemOf("/a/.hidden", true), ".hidden");
    EXPECT_EQ(FileStemOf("a\\b.mov", false), "a\\b");
    EXPECT_EQ(FileStemOf("a\\b.mov", true), "b");
    EXPECT_EQ(FileStemOf("noext", true), "noext");
}

}  // namespace
