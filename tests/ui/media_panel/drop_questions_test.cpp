// The boxes that finish a drop wait under another modal box: one that takes
// a box's place (the close's question does, at once) hands the box back
// once it is answered, still about the same files; a box owed while
// another is up waits its turn rather than taking that one's place.
#include "ui/media_panel/drop_questions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/support/headless_imgui.h"

namespace {

constexpr const char* kQuestion = "Question over the box";

// Each drop box, owed: `draw` draws it as the media panel does.
struct OwedBox {
    const char* title;
    std::function<void()> draw;
};

class DropBoxesUnderAnotherBox : public ::testing::Test {
protected:
    DropBoxesUnderAnotherBox() {
        detected.open_request = true;
        detected.files_line = "another.mp4";
    }

    // One frame: the boxes, then the question when it is up (opened at the
    // window's root, as the close's question is, when `ask` says so). Which
    // of the two is open at the frame's end is kept for Open.
    void Frame(const OwedBox& box, bool ask, bool answer) {
        interface_.Frame([&] {
            box.draw();
            if (ask) ImGui::OpenPopup(kQuestion);
            if (ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                ImGui::TextUnformatted("Save?");
                if (answer) ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            for (const char* title : {kQuestion, "Media Detected", "Unsupported Format", "No Media Found"})
                open_[title] = ImGui::IsPopupOpen(title);
        });
    }
    bool Open(const std::string& title) { return open_[title]; }
    void CloseEveryBox() {
        interface_.Frame([] {
            if (!ImGui::GetCurrentContext()->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, false);
        });
    }

    HeadlessImGui interface_;
    std::map<std::string, bool> open_;
    MediaDetectedModel detected;
    std::string unsupported = "grade.cube\n";
    bool no_media_found = true;
    MediaDetectedOutput detected_output;
    const OwedBox boxes[3] = {
        {"Media Detected", [this] { detected_output = DrawMediaDetectedModal(detected); }},
        {"Unsupported Format", [this] { DrawUnsupportedFormatModal(unsupported, 1.0f); }},
        {"No Media Found", [this] { DrawNoMediaFoundModal(no_media_found, 1.0f); }},
    };
};

TEST_F(DropBoxesUnderAnotherBox, ABoxTheQuestionTookThePlaceOfComesBackOnceItIsAnswered) {
    for (const OwedBox& box : boxes) {
        SCOPED_TRACE(box.title);
        Frame(box, false, false);
        ASSERT_TRUE(Open(box.title));
        Frame(box, true, false);  // the question takes the box's place
        for (int frame = 0; frame < 3; ++frame) {
            Frame(box, false, false);
            EXPECT_TRUE(Open(kQuestion)) << "the box under the question never steals its place";
            EXPECT_FALSE(Open(box.title));
        }
        Frame(box, false, true);  // Cancel
        Frame(box, false, false);
        Frame(box, false, false);
        EXPECT_FALSE(Open(kQuestion));
        EXPECT_TRUE(Open(box.title)) << "the box is back after the question's Cancel";
        Frame(box, false, false);
        EXPECT_TRUE(Open(box.title));
        CloseEveryBox();  // ready for the next box
    }
    EXPECT_EQ(unsupported, "grade.cube\n") << "the refused files are still the box's";
    EXPECT_TRUE(no_media_found);
}

TEST_F(DropBoxesUnderAnotherBox, ABoxOwedWhileAnotherIsUpWaitsItsTurn) {
    for (const OwedBox& box : boxes) {
        SCOPED_TRACE(box.title);
        const OwedBox nothing{box.title, [] {}};
        Frame(nothing, true, false);
        Frame(nothing, false, false);
        ASSERT_TRUE(Open(kQuestion));
        for (int frame = 0; frame < 3; ++frame) {
            Frame(box, false, false);
            EXPECT_TRUE(Open(kQuestion)) << "a box owed later does not close the one up";
            EXPECT_FALSE(Open(box.title));
        }
        Frame(box, false, true);
        Frame(box, false, false);
        Frame(box, false, false);
        EXPECT_TRUE(Open(box.title));
        CloseEveryBox();  // ready for the next box
    }
}

// "Media Detected" opens on the files it was about when it comes back, on
// its first screen; "Unsupported Format" goes first when both are owed.
TEST_F(DropBoxesUnderAnotherBox, MediaDetectedComesBackOnItsFirstScreenAfterTheRefusal) {
    const OwedBox both{"both", [this] {
                           detected.unsupported_notice_waiting = !unsupported.empty();
                           detected_output = DrawMediaDetectedModal(detected);
                           DrawUnsupportedFormatModal(unsupported, 1.0f);
                       }};
    Frame(both, false, false);
    EXPECT_TRUE(Open("Unsupported Format"));
    EXPECT_FALSE(Open("Media Detected"));
    Frame(both, true, false);
    Frame(both, false, true);
    Frame(both, false, false);
    Frame(both, false, false);
    EXPECT_TRUE(Open("Unsupported Format")) << "the refusal comes back first";
    unsupported.clear();  // its "OK"
    CloseEveryBox();
    detected.replace_confirmation = true;
    Frame(both, false, false);
    EXPECT_TRUE(Open("Media Detected"));
    EXPECT_TRUE(detected_output.opened) << "the opening resets the screen to the first one";
}

}  // namespace

namespace {

// The width of the last item a box drew on a line of its own: its closing
// button, which starts at the content's left edge.
float ClosingButtonWidth(const char* title) {
    const ImGuiWindow* box = ImGui::FindWindowByName(title);
    if (box == nullptr) return 0.0f;
    return box->DC.CursorPosPrevLine.x - box->DC.CursorStartPos.x;
}

// No Media Found's "OK" follows the interface scale; Unsupported Format's
// keeps 120 pixels at every scale.
TEST(DropNoticeBoxes, TheirOkButtonsKeepTheirWidths) {
    for (const float scale : {1.0f, 2.0f}) {
        std::string lines = "grade.cube\n";
        bool no_media_found = true;
        const std::tuple<const char*, std::function<void()>, float> boxes[] = {
            {"Unsupported Format", [&] { DrawUnsupportedFormatModal(lines, scale); }, 120.0f},
            {"No Media Found", [&] { DrawNoMediaFoundModal(no_media_found, scale); }, 120.0f * scale},
        };
        for (const auto& [title, draw, width] : boxes) {
            HeadlessImGui interface;
            for (int frame = 0; frame < 2; ++frame) interface.Frame(draw);
            EXPECT_FLOAT_EQ(ClosingButtonWidth(title), width) << title << " at " << scale;
        }
    }
}

}  // namespace
