// Settling the root's window-manager announcement before the window system
// starts: each state the root can be left in, read back after the check.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/window_manager_announcement.h"
#include "tests/support/own_x_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;

// A client of the test display that plays the window manager's part.
class AnnouncingClient {
public:
    AnnouncingClient() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        root_ = DefaultRootWindow(display_);
        check_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        other_ = XInternAtom(display_, "DOVRANE_TEST_OTHER_ROOT_PROPERTY", False);
    }
    ~AnnouncingClient() {
        if (display_ == nullptr) return;
        XDeleteProperty(display_, root_, check_);
        XDeleteProperty(display_, root_, other_);
        XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }
    // Leaves the display without tidying the root, as a person's xprop would.
    void Leave() {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }

    Window MakeWindow() {
        const Window window = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSync(display_, False);
        return window;
    }
    // The id of a window that existed and was destroyed: it names nothing now.
    Window GoneWindow() {
        const Window window = MakeWindow();
        XDestroyWindow(display_, window);
        XSync(display_, False);
        return window;
    }
    void Name(Window on, Window named, Atom type = XA_WINDOW) {
        XChangeProperty(display_, on, check_, type, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&named), 1);
        XSync(display_, False);
    }
    void NameFromRoot(Window named, Atom type = XA_WINDOW) { Name(root_, named, type); }
    void Destroy(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }
    // Another property on the root, which the check must leave alone.
    void MarkRoot() {
        const char mark[] = "kept";
        XChangeProperty(display_, root_, other_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(mark), 4);
        XSync(display_, False);
    }
    bool RootMarked() { return ReadRaw(other_, XA_STRING) == "kept"; }

    // The window the root names (as text, "" when it names none; "other
    // type" when the property is there with a type other than WINDOW).
    std::string RootNames() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, root_, check_, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        std::string named;
        if (data != nullptr && count == 1)
            named = type == XA_WINDOW ? std::to_string(*reinterpret_cast<Window*>(data)) : "other type";
        if (data != nullptr) XFree(data);
        return named;
    }

private:
    std::string ReadRaw(Atom property, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, root_, property, 0, 16, False, type, &actual, &format, &count, &after, &data);
        std::string text = data != nullptr ? std::string(reinterpret_cast<char*>(data), count) : std::string();
        if (data != nullptr) XFree(data);
        return text;
    }

    Display* display_;
    Window root_ = 0;
    Atom check_ = 0;
    Atom other_ = 0;
};

int IgnoreFailedRequest(Display*, XErrorEvent*) { return 0; }

#define SKIP_WITHOUT_DISPLAY(client)                                                                 \
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)"; \
    ASSERT_TRUE((client).Open())

// A case: how the root is left (or what the manager does meanwhile), what
// the check finds, and whether the root still names the same window after it.
template <typename Setup>
struct SettleCase {
    const char* name;
    Setup setup;
    AnnouncementFound found;
    bool root_keeps_announcement;
};

enum class RootState { kNothing, kFull, kStale, kWrongType };

// Writes `state` on the root through `client`; returns what the root names.
std::string LeaveRoot(AnnouncingClient& client, RootState state) {
    switch (state) {
        case RootState::kNothing: break;
        case RootState::kFull: {
            const Window own = client.MakeWindow();
            client.Name(own, own);
            client.NameFromRoot(own);
            break;
        }
        case RootState::kStale: client.NameFromRoot(client.GoneWindow()); break;
        case RootState::kWrongType: client.NameFromRoot(client.MakeWindow(), XA_CARDINAL); break;
    }
    return client.RootNames();
}

// Each root state is settled at once: nothing waits, only a stale
// announcement is removed, the root's other properties stay, and the error
// handler in place before the check is in place after it.
TEST(WindowManagerAnnouncement, SettlesEachRootStateAtOnce) {
    const SettleCase<RootState> cases[] = {
        {"no announcement", RootState::kNothing, AnnouncementFound::kNone, true},
        {"a running manager's", RootState::kFull, AnnouncementFound::kComplete, true},
        {"an ended manager's", RootState::kStale, AnnouncementFound::kStaleRemoved, false},
        {"a property of another type", RootState::kWrongType, AnnouncementFound::kNone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncingClient client;
        SKIP_WITHOUT_DISPLAY(client);
        client.MarkRoot();
        const std::string before = LeaveRoot(client, c.setup);
        const XErrorHandler original = XSetErrorHandler(IgnoreFailedRequest);
        const AnnouncementSettled settled = SettleWindowManagerAnnouncement(5s);
        EXPECT_EQ(XSetErrorHandler(original), &IgnoreFailedRequest) << "the check left its own error handler";
        EXPECT_EQ(settled.found, c.found);
        EXPECT_EQ(settled.waited, 0ms);
        EXPECT_EQ(client.RootNames(), c.root_keeps_announcement ? before : "");
        EXPECT_TRUE(client.RootMarked());
    }
}

// A manager still starting names a window that lacks the property yet: the
// check waits for it, and reads what the manager did meanwhile.
TEST(WindowManagerAnnouncement, WaitsForAStartingManager) {
    enum class Meanwhile { kFinishes, kNeverFinishes, kEnds };
    const SettleCase<Meanwhile> cases[] = {
        {"finishes its announcement", Meanwhile::kFinishes, AnnouncementFound::kComplete, true},
        {"never finishes it", Meanwhile::kNeverFinishes, AnnouncementFound::kIncomplete, true},
        {"ends before finishing", Meanwhile::kEnds, AnnouncementFound::kStaleRemoved, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncingClient client;
        SKIP_WITHOUT_DISPLAY(client);
        const Window child = client.MakeWindow();
        client.NameFromRoot(child);
        const std::string before = client.RootNames();
        // The manager's own thread and connection; the check runs on its own.
        std::thread manager([&] {
            std::this_thread::sleep_for(200ms);
            if (c.setup == Meanwhile::kFinishes) client.Name(child, child);
            if (c.setup == Meanwhile::kEnds) client.Destroy(child);
        });
        const AnnouncementSettled settled =
            SettleWindowManagerAnnouncement(c.setup == Meanwhile::kNeverFinishes ? 400ms : 10s);
        manager.join();
        EXPECT_EQ(settled.found, c.found);
        EXPECT_GT(settled.waited, 0ms) << "a starting manager is waited for";
        EXPECT_EQ(client.RootNames(), c.root_keeps_announcement ? before : "");
    }
}

// On a server with no other client the check's connection is kept until it
// is let go: were it closed, the server would reset as its last client left
// (its root's properties gone) and refuse the window system's connection
// while it did.
TEST(WindowManagerAnnouncement, KeepsAServerWithNoOtherClientFromResettingUntilLetGo) {
    testsupport::OwnXServer server;  // without -noreset, as a bare server runs
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const testsupport::ScopedEnv on_it("DISPLAY", server.Display());
    AnnouncementSettled settled = SettleWindowManagerAnnouncement(0ms);
    ASSERT_NE(settled.found, AnnouncementFound::kNoDisplay);

    // Another client marks the root and leaves.
    AnnouncingClient marker;
    ASSERT_TRUE(marker.Open());
    marker.MarkRoot();
    marker.Leave();

    AnnouncingClient reader;
    ASSERT_TRUE(reader.Open()) << "the server refused a client while it reset";
    EXPECT_TRUE(reader.RootMarked())
        << "the server reset when the marking client left: the check's connection was gone";
}

}  // namespace
