// What a window says, read off the screen at 1280x720 and 1920x1080: the
// Third-Party Notices list ends a name too long for it in "…", and the notes'
// paragraphs wrap at the pane's width alone (the file's own line breaks left
// a word alone on a line); the Watermark page of Preferences says its
// subtitle once, not again as its first card's caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"

namespace window_words_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

// The corners are relative to the window, and the result is a position and a size on the display.
// Fractions are dropped, and the size is cut from the difference of the corners: x0 10.6 and x1
// 200.4 in a window at x 100 give x 110 and width 189.
testsupport::Box OnDisplay(const testsupport::Box& window, double x0, double y0, double x1, double y1) {
    return {window.x + static_cast<int>(x0), window.y + static_cast<int>(y0), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}

// Case-sensitive count. The search resumes one character after each match, so overlapping matches
// count too: "aa" is found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& words) {
    size_t count = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++count;
    return count;
}

TEST(WindowWordsEndToEnd, NoticesListCutsLongNamesWithAnEllipsisAndTheIntroWrapsAtThePaneAtBothSizes) {
    testsupport::AtEachScreenSize(
        "window_words.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Help", "Third-Party Notices"}));
            json notices;
            // The status is kept outside the lambda, so the last one polled serves both the
            // failure message and the measurements below.
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    notices = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["notices"];
                    // The frame wait comes last, so it runs only once the status reports the
                    // window drawn with its text and a text box to measure.
                    return notices.value("drawn", false) && notices.value("text", "") == "shown" &&
                           notices["find"]["text_box"].is_array() && testsupport::WaitForDrawnFrames(look.player, 2);
                },
                20s))
                << notices.dump();
            testsupport::KeepScreenGrab(look.work, "notices_" + look.size);
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());

            const json files = notices["files"];
            const auto longest = std::find(files.begin(), files.end(), "libgstreamer-plugins-base1.0-0.md");
            // The name's index in files picks its rectangle in file_rows, so the two arrays must
            // run in the same order, and a missing name has to stop the test before the index is
            // used.
            ASSERT_NE(longest, files.end()) << files.dump();
            const json row = notices["file_rows"][std::distance(files.begin(), longest)];
            ASSERT_TRUE(row.is_array()) << notices.dump();
            const std::string name =
                testsupport::ReadScreenText(look.work, OnDisplay(*window, row[0].get<double>(), row[1].get<double>(),
                                                                 row[2].get<double>(), row[3].get<double>()));
            // Whole, or cut with the ellipsis (read as "…" or as dots).
            const bool whole = name.find("base1.0-0") != std::string::npos;
            // The first pattern is the UTF-8 bytes of the ellipsis. Two dots in a row are enough,
            // so a reading that loses one of three still passes, while the single dot before "md"
            // does not count as a mark.
            const bool marked = name.find("\xE2\x80\xA6") != std::string::npos || name.find("..") != std::string::npos;
            EXPECT_TRUE(whole || marked) << "the list's row reads: " << name;

            // No word of the intro alone on a line of its own.
            const json box = notices["find"]["text_box"];
            const std::vector<testsupport::ScreenWord> words =
                testsupport::ReadScreenWords(look.work, OnDisplay(*window, box[0].get<double>(), box[1].get<double>(),
                                                                  box[2].get<double>(), box[3].get<double>()));
            // A substring match, so punctuation read onto the word does no harm. The first match
            // in reading order is the one measured.
            const auto copyright = std::find_if(words.begin(), words.end(), [](const testsupport::ScreenWord& word) {
                return word.text.find("copyright") != std::string::npos;
            });
            // The count below dereferences this iterator, so the test must stop here if the word
            // was not found.
            ASSERT_NE(copyright, words.end()) << "the intro was not read";
            const auto beside = std::count_if(words.begin(), words.end(), [&](const testsupport::ScreenWord& word) {
                return std::abs(word.y - copyright->y) <= 4;
            });
            EXPECT_GE(beside, 2) << "\"copyright\" stands alone on its line";
        });
}

TEST(WindowWordsEndToEnd, WatermarkPageSaysItsSubtitleOnceAtBothSizes) {
    testsupport::AtEachScreenSize(
        "window_words.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Edit", "Preferences..."}));
            json prefs;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                    // The row's rectangle is what gets clicked next, so its presence is the
                    // condition to wait for.
                    return prefs["rows"].contains("Watermark");
                },
                20s))
                << prefs.dump();
            ASSERT_TRUE(testsupport::HoverAndClickRect(look.player, prefs["rows"]["Watermark"]));
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    // Fetched afresh after the click, so the rectangles used below belong to the
                    // Watermark page and not to the section shown before.
                    prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                    return prefs.value("section", "") == "watermark" && testsupport::WaitForDrawnFrames(look.player, 2);
                },
                20s))
                << prefs.dump();
            testsupport::KeepScreenGrab(look.work, "watermark_page_" + look.size);
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const json& pane = prefs["window"];
            // The area starts at the right edge of the clicked row and runs to the window's right
            // edge over its full height, which keeps the row's own label out of the text.
            const std::string page = testsupport::ReadScreenText(
                look.work, OnDisplay(*window, prefs["rows"]["Watermark"]["x1"].get<double>(), pane["y0"].get<double>(),
                                     pane["x1"].get<double>(), pane["y1"].get<double>()));
            // Exactly one: 0 means the subtitle is absent or was not read, 2 that the page repeats
            // it.
            EXPECT_EQ(Occurrences(page, "identity over the picture"), 1u) << "the page reads: " << page;
        });
}

}  // namespace window_words_end_to_end
