/*
 * Plays short pointer scripts over a real ImGui menu and records, frame by frame, whether the
 * frame drew a menu that was closed by its end. Each frame first notes which popups are open, then
 * opens, closes or draws the menu, and FrameDrewAClosedPopup is asked once the frame is over. The
 * result is a string with one mark per scripted step, so a whole sequence is compared at once.
 */
#include "ui/toolkit/closed_popup_frame.h"

#include <gtest/gtest.h>

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"

namespace {

// What the pointer does in one frame over a menu "menu" opened in frame 0.
enum class ClosingPointer { kAway, kOnEntry, kPressOnEntry, kPressBeside, kReleased };

struct ClosingStep {
    ClosingPointer pointer = ClosingPointer::kAway;
    bool reopen = false;       // the menu is opened again after it is drawn
    bool close_first = false;  // the menu is closed before it is drawn
};

// Per frame, 'x' where the frame drew the menu that was closed at its end, '.' elsewhere.
std::string ClosedPopupFrames(const std::vector<ClosingStep>& script) {
    testsupport::HeadlessFrames frames;
    ImRect entry(0.0f, 0.0f, 0.0f, 0.0f);
    ImVec2 mouse(-1.0f, -1.0f);
    bool down = false;
    std::string marks;
    // Frame 0 opens the menu and gets no mark, so script step n is played in frame n.
    for (std::size_t at = 0; at <= script.size(); ++at) {
        const ClosingStep step = at == 0 ? ClosingStep{} : script[at - 1];
        // The entry's rectangle comes from the previous frame, since the pointer must be set
        // before this frame draws the menu.
        const ImVec2 on_entry = entry.GetCenter();
        switch (step.pointer) {
            case ClosingPointer::kAway: mouse = ImVec2(-1.0f, -1.0f); break;
            case ClosingPointer::kOnEntry: mouse = on_entry; break;
            case ClosingPointer::kPressOnEntry: mouse = on_entry, down = true; break;
            case ClosingPointer::kPressBeside: mouse = ImVec2(1500.0f, 350.0f), down = true; break;
            // The pointer stays where it was pressed, so the release lands on the same entry and
            // chooses it.
            case ClosingPointer::kReleased: down = false; break;
        }
        frames.Step(mouse, down, [&] {
            // Has to come before any opening or closing in the frame, as it notes the state the
            // frame began with.
            NotePopupsOpenAtFrameStart();
            if (at == 0) ImGui::OpenPopup("menu");
            if (step.close_first) ImGui::ClosePopupToLevel(0, true);
            ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
            if (ImGui::BeginPopup("menu")) {
                ImGui::MenuItem("entry");
                entry = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
                ImGui::EndPopup();
            }
            // Reopening after EndPopup leaves the menu open at the frame's end, so that frame gets
            // no mark although an entry was chosen.
            if (step.reopen) ImGui::OpenPopup("menu");
        });
        if (at > 0) marks += FrameDrewAClosedPopup() ? 'x' : '.';
    }
    return marks;
}

TEST(ClosedPopupFrame, TellsTheFrameThatDrewAMenuItsOwnBuildClosed) {
    using P = ClosingPointer;
    struct Case {
        const char* name;
        std::vector<ClosingStep> script;
        const char* marks;
    } const cases[] = {
        {"left open", {{P::kOnEntry}, {P::kAway}, {P::kAway}}, "..."},
        {"entry chosen: closed on the release",
         {{P::kOnEntry}, {P::kPressOnEntry}, {P::kReleased}, {P::kAway}, {P::kAway}},
         "..x.."},
        {"a press beside it closes it in that frame", {{P::kAway}, {P::kPressBeside}, {P::kReleased}}, ".x."},
        {"chosen and opened again in the same frame",
         {{P::kOnEntry}, {P::kPressOnEntry}, {P::kReleased, true}, {P::kAway}},
         "...."},
        {"closed before it is drawn", {{P::kAway}, {P::kAway, false, true}, {P::kAway}}, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ClosedPopupFrames(c.script), c.marks) << c.name;
}

}  // namespace
