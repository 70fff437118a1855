// A box owed to the user waits while another modal box is up and opens a
// frame after none is: it never takes the place of the box up nor the key
// that answered it, it opens inside the box it is drawn in, and a box no
// longer drawn holds nothing back.
#include "ui/shell/waiting_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/support/headless_imgui.h"

namespace {

constexpr const char* kOwed = "Owed";
constexpr const char* kOther = "Other";

class WaitingBox : public ::testing::Test {
protected:
    // One frame of `body`; which boxes are open at the level of the frame's
    // root is kept for Open.
    void Frame(const std::function<void()>& body) {
        interface_.Frame([&] {
            body();
            for (const char* title : {kOwed, kOther}) open_[title] = ImGui::IsPopupOpen(title);
        });
    }
    // A modal box drawn this frame; `opened` asks it open first, `close` closes it.
    static void Box(const char* title, bool opened, bool close = false, const std::function<void()>& inside = {}) {
        if (opened) ImGui::OpenPopup(title);
        if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
        ImGui::TextUnformatted(title);
        if (inside) inside();
        if (close) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    static void Owed(bool waiting) {
        OpenBoxWhileWaiting(kOwed, waiting);
        Box(kOwed, false);
    }
    bool Open(const std::string& title) { return open_[title]; }

    HeadlessImGui interface_;
    std::map<std::string, bool> open_;
};

TEST_F(WaitingBox, WaitsUnderAnotherBoxAndOpensOnceItCloses) {
    Frame([] { Box(kOther, true); });
    for (int frame = 0; frame < 3; ++frame) {
        Frame([] {
            Owed(true);
            Box(kOther, false);
        });
        EXPECT_TRUE(Open(kOther)) << "the box up keeps its place";
        EXPECT_FALSE(Open(kOwed));
    }
    Frame([] {
        Owed(true);
        Box(kOther, false, true);
    });
    // The frame after the other closed still holds the key that closed it.
    Frame([] { Owed(true); });
    EXPECT_FALSE(Open(kOwed)) << "the key that answered the other box would reach it";
    Frame([] { Owed(true); });
    EXPECT_TRUE(Open(kOwed));
    Frame([] { Owed(false); });
    EXPECT_TRUE(Open(kOwed)) << "once open it stays until it closes itself";
}

TEST_F(WaitingBox, ABoxNotOwedNeverOpens) {
    for (int frame = 0; frame < 3; ++frame) Frame([] { Owed(false); });
    EXPECT_FALSE(Open(kOwed));
}

TEST_F(WaitingBox, OpensInsideTheBoxItIsDrawnIn) {
    bool inner_open = false;
    const auto frame = [&] {
        Box(kOther, false, false, [&] {
            OpenBoxWhileWaiting(kOwed, true);
            Box(kOwed, false);
            inner_open = ImGui::IsPopupOpen(kOwed);
        });
    };
    Frame([] { Box(kOther, true); });
    Frame(frame);
    Frame(frame);
    EXPECT_TRUE(Open(kOther));
    EXPECT_TRUE(inner_open) << "the box it is drawn in does not hold it back";
}

TEST_F(WaitingBox, ABoxNoLongerDrawnHoldsNothingBack) {
    Frame([] { Box(kOther, true); });
    Frame([] {});  // the other box's drawing stopped: it is left open, drawn nowhere
    Frame([] { Owed(true); });
    Frame([] { Owed(true); });
    EXPECT_TRUE(Open(kOwed));
}

}  // namespace
