// Each mouse button change reaches the interface where the pointer stood when
// it was made: from the moves reported before it, and from the window
// system's own pointer when a move to the press went unreported. A frame
// showing a press whose release is already waiting is one the next replaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/input/button_change_place.h"
#include "app/input/keys_after_press.h"
#include "app/input/mouse_button_pacing.h"
#include "tests/ui/headless_frame.h"
#include "tests/support/skip_kind.h"

// Last: Xlib's macros (None, Status, Bool) reach no header of ours.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

// The window library delivers events only from the window system; the case
// hands them to the callbacks the pacing put in place, as a read of events would.
class MouseButtonPacing : public ::testing::Test {
protected:
    // The library is started once: started again right after it ended, it
    // now and then fails to reach the display.
    static void SetUpTestSuite() { started_ = std::getenv("DISPLAY") != nullptr && glfwInit(); }
    static void TearDownTestSuite() {
        if (started_) glfwTerminate();
    }
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(started_);
        window_ = glfwCreateWindow(1280, 720, "pacing", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        KeepEveryMouseButtonChange(window_);
        button_ = glfwSetMouseButtonCallback(window_, nullptr);
        move_ = glfwSetCursorPosCallback(window_, nullptr);
        glfwSetMouseButtonCallback(window_, button_);
        glfwSetCursorPosCallback(window_, move_);
    }
    void TearDown() override {
        if (window_ != nullptr) glfwDestroyWindow(window_);
    }

    // One read of events: `deliver` runs inside it.
    template <typename Deliver>
    void Read(Deliver deliver) {
        NoteEventReadStarts(false);
        deliver();
        NoteEventReadEnds(glfwGetTime());
    }
    // The window system's pointer, placed without a move reported.
    void PointerStandsAt(double x, double y) {
        glfwSetCursorPos(window_, x, y);
        double at_x = 0.0, at_y = 0.0;
        glfwGetCursorPos(window_, &at_x, &at_y);
        ASSERT_EQ(at_x, x);
        ASSERT_EQ(at_y, y);
    }
    // The interface's next frame: the button and place it is handed.
    ImVec2 NextFramePlace(bool& down) {
        PaceMouseButtons();
        down = frames_.Io().MouseDown[0];
        return frames_.Io().MousePos;
    }

    static inline bool started_ = false;
    testsupport::HeadlessFrames frames_;
    GLFWwindow* window_ = nullptr;
    GLFWmousebuttonfun button_ = nullptr;
    GLFWcursorposfun move_ = nullptr;
};

TEST_F(MouseButtonPacing, AClickIsHandedOutWhereThePointerStoodWhenItWasMade) {
    const struct {
        const char* what;
        ImVec2 moved_to;     // the last move reported before the click
        ImVec2 pointer;      // where the window system's pointer stands as the click is read
        bool move_reported;  // a move to `pointer` is reported after the click, in the same read
        ImVec2 expected;
        bool moved_first;  // the interface is handed the pointer's arrival a frame before the press
    } cases[] = {
        {"a move onto a menu title went unreported", {532, 220}, {492, 11}, false, {492, 11}, true},
        {"a click followed at once by a move", {300, 40}, {700, 14}, true, {300, 40}, false},
        {"the pointer still", {100, 200}, {100, 200}, false, {100, 200}, false},
    };
    glfwShowWindow(window_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A reported move: the window system's pointer stands where it says.
        ASSERT_NO_FATAL_FAILURE(PointerStandsAt(c.moved_to.x, c.moved_to.y));
        Read([&] { move_(window_, c.moved_to.x, c.moved_to.y); });
        // A frame shows the reported move (the window back end hands the
        // interface the pointer's place each frame).
        frames_.Io().MousePos = c.moved_to;
        bool down = true;
        EXPECT_EQ(NextFramePlace(down).x, c.moved_to.x) << "the reported move is shown";
        ASSERT_NO_FATAL_FAILURE(PointerStandsAt(c.pointer.x, c.pointer.y));
        Read([&] {
            button_(window_, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
            button_(window_, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
            if (c.move_reported) move_(window_, c.pointer.x, c.pointer.y);
        });
        if (c.moved_first) {
            const ImVec2 at = NextFramePlace(down);
            EXPECT_FALSE(down) << "the press waits while the pointer's arrival is shown";
            EXPECT_TRUE(MouseChangesWaitForNextFrame());
            EXPECT_EQ(at.x, c.expected.x);
            EXPECT_EQ(at.y, c.expected.y);
        }
        for (const bool pressed : {true, false}) {
            down = !pressed;
            const ImVec2 at = NextFramePlace(down);
            EXPECT_EQ(down, pressed);
            EXPECT_EQ(MouseChangesWaitForNextFrame(), pressed) << "the release waits for the frame after the press";
            EXPECT_EQ(at.x, c.expected.x) << (pressed ? "press" : "release");
            EXPECT_EQ(at.y, c.expected.y) << (pressed ? "press" : "release");
        }
    }
}

// The release of the left button, sent to the window and waiting in the
// connection's queue, unread by the window library, as one that comes while
// a frame is built.
void QueueLeftRelease(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = glfwGetX11Window(window);
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.button = Button1;
    event.xbutton.state = Button1Mask;
    event.xbutton.same_screen = True;
    XSendEvent(display, event.xbutton.window, False, 0, &event);
    XSync(display, False);
}

TEST_F(MouseButtonPacing, APressLetGoWhileItsFrameIsBuiltGivesWayToTheRelease) {
    glfwShowWindow(window_);
    glfwPollEvents();
    ASSERT_NO_FATAL_FAILURE(PointerStandsAt(200, 100));
    Read([&] { move_(window_, 200, 100); });
    frames_.Io().MousePos = ImVec2(200, 100);
    bool down = true;
    NextFramePlace(down);
    Read([&] { button_(window_, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0); });
    NextFramePlace(down);
    ASSERT_TRUE(down);
    EXPECT_FALSE(MouseChangesWaitForNextFrame()) << "a press still held is drawn, as a person's click shows";
    QueueLeftRelease(window_);
    EXPECT_TRUE(MouseChangesWaitForNextFrame()) << "the press frame gives way to the release already waiting";
    Read([] { glfwPollEvents(); });
    NextFramePlace(down);
    EXPECT_FALSE(down) << "the release, read, comes in the next frame";
    EXPECT_FALSE(MouseChangesWaitForNextFrame());
}

// The keys the interface is handed, in order, as (key, action).
std::vector<std::pair<int, int>>& KeysHanded() {
    static std::vector<std::pair<int, int>> keys;
    return keys;
}

// A Ctrl+click and the Ctrl let go right after it, all read at once (a quick
// hand on a slow frame): the release is shown a frame after the press, and
// the Ctrl key-up must wait for that frame, or the release reads a plain click.
TEST_F(MouseButtonPacing, AKeyLetGoRightAfterAClickWaitsForTheReleasesFrame) {
    KeysHanded().clear();
    glfwSetKeyCallback(window_,
                       [](GLFWwindow*, int key, int, int action, int) { KeysHanded().emplace_back(key, action); });
    HoldKeysAfterButtonChanges(window_);
    const GLFWkeyfun key = glfwSetKeyCallback(window_, nullptr);
    glfwSetKeyCallback(window_, key);
    glfwShowWindow(window_);
    ASSERT_NO_FATAL_FAILURE(PointerStandsAt(200, 100));
    Read([&] { move_(window_, 200, 100); });
    frames_.Io().MousePos = ImVec2(200, 100);
    bool down = true;
    NextFramePlace(down);
    key(window_, GLFW_KEY_LEFT_CONTROL, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    ASSERT_EQ(KeysHanded().size(), 1u) << "with no click waiting a key goes straight through";
    Read([&] {
        button_(window_, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, GLFW_MOD_CONTROL);
        button_(window_, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, GLFW_MOD_CONTROL);
        key(window_, GLFW_KEY_LEFT_CONTROL, 0, GLFW_RELEASE, 0);
    });
    NextFramePlace(down);
    ASSERT_TRUE(down);
    LetKeysPastShownButtonChanges();
    EXPECT_EQ(KeysHanded().size(), 1u) << "the key-up waits, so the release is still shown with Ctrl down";
    NextFramePlace(down);
    ASSERT_FALSE(down);
    LetKeysPastShownButtonChanges();
    ASSERT_EQ(KeysHanded().size(), 2u) << "the key-up follows the release's frame";
    EXPECT_EQ(KeysHanded().back(), std::make_pair(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE));
}

}  // namespace
