// The settings windows stand their labels on one side, as Preferences does:
// at the left, each control beside its label on the right, at 1280x720 and
// at 1920x1080 (the Tracker window's site form and the Watermark page, which
// stood theirs at the right). Read off the screen: every label lies left of
// every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// The Tracker window lies in the middle of the player's window, clear of the
// media panel's own "Add".
testsupport::Box MiddleOfWindow() {
    const auto window = testsupport::WindowBox();
    if (!window) return {};
    return {window->x + window->w / 4, window->y, window->w / 2, window->h};
}

// The sample both looks open: a grey second.
const std::pair<const char*, const char*> kGreySource{"labels_side_grey.mp4", "color=c=0x707070:s=320x180:r=24:d=1"};

std::optional<testsupport::ScreenWord> WordRead(const std::vector<testsupport::ScreenWord>& words,
                                                const std::string& text) {
    // The last one read: a button comes after the sentence naming it ("No site yet: Add one.").
    const auto found = std::find_if(words.rbegin(), words.rend(), [&](const auto& word) { return word.text == text; });
    return found == words.rend() ? std::nullopt : std::optional(*found);
}

// Every label read lies left of every field's text: a label at the right of
// its control stands right of the text in the control.
void ExpectLabelsLeftOfFields(const std::vector<testsupport::ScreenWord>& words, const std::vector<std::string>& labels,
                              const std::vector<std::string>& fields, const std::string& read) {
    int rightmost_label = 0;
    for (const std::string& label : labels) {
        const auto word = WordRead(words, label);
        ASSERT_TRUE(word.has_value()) << label << " in " << read;
        rightmost_label = std::max(rightmost_label, word->x);
    }
    for (const std::string& field : fields) {
        const auto word = WordRead(words, field);
        ASSERT_TRUE(word.has_value()) << field << " in " << read;
        EXPECT_GT(word->x, rightmost_label) << "a label stands right of the field " << field << ": " << read;
    }
}

// File > Tracker..., then Add: the site form's words once it shows.
std::vector<testsupport::ScreenWord> OpenTrackerSiteForm(testsupport::PlayerProcess& player,
                                                         const std::filesystem::path& work) {
    std::vector<testsupport::ScreenWord> words;
    EXPECT_TRUE(testsupport::ChooseMenuBarPath(player, {"File", "Tracker..."}));
    // No site yet: the window offers Add, which opens the site form. It is
    // clicked once it stands still over two reads: a window still finding its
    // place on a busy machine would take the click elsewhere.
    std::optional<testsupport::ScreenWord> add, before;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            before = add;
            testsupport::WaitForDrawnFrames(player, 2);
            add = WordRead(testsupport::ReadScreenWords(work, MiddleOfWindow()), "Add");
            return add && before && add->x == before->x && add->y == before->y;
        },
        30s))
        << testsupport::ReadScreenText(work, MiddleOfWindow());
    if (!add) return words;
    testsupport::HoverAndClick(player, add->x, add->y);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            words = testsupport::ReadScreenWords(work, MiddleOfWindow());
            return WordRead(words, "Password").has_value() && WordRead(words, "studio-kitsu").has_value();
        },
        30s))
        << testsupport::ReadScreenText(work, MiddleOfWindow());
    return words;
}

TEST(LabelsOnOneSideEndToEnd, TheTrackerSiteFormsLabelsStandLeftOfTheirFields) {
    testsupport::AtEachScreenSize(
        kGreySource.first, kGreySource.second, {"xdotool", "tesseract"}, [](testsupport::ScreenSizeLook& look) {
            const std::vector<testsupport::ScreenWord> words = OpenTrackerSiteForm(look.player, look.work);
            ExpectLabelsLeftOfFields(words, {"Kind", "Name", "Password", "Remember"},
                                     {"Kitsu", "studio-kitsu", "name@studio.example"}, testsupport::TextOf(words));
        });
}

// Its buttons stand where every dialog keeps them, in each theme: at the
// right, past where the fields begin, Save & Test rightmost.
TEST(LabelsOnOneSideEndToEnd, TheTrackerSiteFormsButtonsStandAtTheRightSaveRightmost) {
    testsupport::AtEachScreenSize(
        kGreySource.first, kGreySource.second, {"xdotool", "tesseract"}, [](testsupport::ScreenSizeLook& look) {
            if (OpenTrackerSiteForm(look.player, look.work).empty()) return;
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                testsupport::WaitForDrawnFrames(look.player, 3);
                testsupport::KeepScreenGrab(look.work, std::string("tracker_form_") + theme + "_" + look.size);
                const std::vector<testsupport::ScreenWord> words =
                    testsupport::ReadScreenWords(look.work, MiddleOfWindow());
                const std::string read = testsupport::TextOf(words);
                const auto field = WordRead(words, "studio-kitsu");
                const auto cancel = WordRead(words, "Cancel");
                const auto save = WordRead(words, "Save");
                ASSERT_TRUE(field && cancel && save) << read;
                EXPECT_GT(cancel->x, field->x) << read;
                EXPECT_GT(save->x, cancel->x) << read;
                EXPECT_NEAR(save->y, cancel->y, 4) << read;
            }
        });
}

// The Watermark page, the overlay on, stands as the other pages do.
TEST(LabelsOnOneSideEndToEnd, TheWatermarkPagesLabelsStandLeftOfTheirFields) {
    testsupport::AtEachScreenSize(
        kGreySource.first, kGreySource.second, {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path& work = look.work;
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Edit", "Preferences..."}));
            const nlohmann::json row = testsupport::SettledRect(player, [](nlohmann::json& status) {
                return status.value("/windows/preferences/rows/Watermark"_json_pointer, nlohmann::json());
            });
            ASSERT_TRUE(row.is_object()) << testsupport::AskOk(player, {{"cmd", "status"}})["windows"].dump();
            testsupport::HoverAndClickRect(player, row);
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const testsupport::Box page{window->x + window->w * 3 / 10, window->y, window->w * 7 / 10, window->h};
            std::vector<testsupport::ScreenWord> words;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    words = testsupport::ReadScreenWords(work, page);
                    return WordRead(words, "Source").has_value() && WordRead(words, "Info").has_value();
                },
                30s))
                << testsupport::ReadScreenText(work, page);
            ExpectLabelsLeftOfFields(words, {"Type", "Source", "Name", "E-mail"}, {"Text", "Info"},
                                     testsupport::TextOf(words));
        },
        [](const std::filesystem::path& profile) {
            testsupport::WriteWholeFile(profile / "session_config.json", R"({"show_watermark": true})");
        });
}

}  // namespace
