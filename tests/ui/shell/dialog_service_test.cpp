/*
 * Tests the dialog service on a scripted runner, then the dialog works by themselves, the veil in
 * headless ImGui frames and a snapshot's JSON. Each dialog starts with a title, a work and a
 * completion: the work runs on the dialog thread, while the completion runs on the test thread,
 * when TakeFinished or a drawn veil collects the result. The fixture's runner holds its requests,
 * so a test whose work reaches it must release it, or stop the service, before the dialog can end.
 */
#include "ui/shell/dialog_service.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "tests/fakes/scripted_dialog_runner.h"
#include "tests/ui/headless_frame.h"
#include "ui/shell/dialog_snapshot.h"
#include "ui/shell/dialog_works.h"

namespace {

// A service on a scripted runner whose dialogs stay open until released,
// with its log lines kept.
class DialogServiceTest : public ::testing::Test {
protected:
    // Copies the list under the lock, since the dialog thread may still be adding lines while a
    // test compares them.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(log_mutex_);
        return lines_;
    }

    // Takes the finished dialog as the next interface frames would.
    bool DeliverWithinTenSeconds() {
        // A dialog that never finishes makes this return false after ten seconds, so the test
        // fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // The completion has run on this thread by the time this returns true, so tests read
            // what it captured by reference without a lock.
            if (service_.TakeFinished()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The sink keeps a pointer to the fixture and may be called from the dialog thread, hence the
    // lock; it must not be called once the fixture is gone.
    LogSink Log() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(log_mutex_);
            lines_.push_back(line);
        };
    }

    DialogWork OpenWork(const std::string& title) { return MakeDialogWork({DialogKind::OpenFile, title, {}}, Log()); }

    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>(/*hold=*/true);
    std::mutex log_mutex_;
    std::vector<std::string> lines_;
    // Declared last so that it is destroyed first, while the mutex and the lines its sink writes
    // to still exist.
    NativeDialogService service_{runner_, Log()};
};

TEST_F(DialogServiceTest, OneDialogAtATimeAndOnlyTheFirstCompletionRuns) {
    // The bar in the name shows that a path holding a '|' comes back as one path and is not split.
    runner_->AddAnswer({true, {"/shots/a|b.mov"}, ""});
    std::vector<DialogPaths> first;
    bool second_work_ran = false;
    bool second_completion_ran = false;

    ASSERT_TRUE(service_.Start("Open File or Sequence", OpenWork("Open File or Sequence"),
                               [&](const DialogPaths& paths) { first.push_back(paths); }));
    // A refused Start drops both its work and its completion and raises the dialog already open,
    // which the raised count and the second log line show.
    EXPECT_FALSE(service_.Start(
        "Import Playlist",
        [&](DialogRunner&) {
            second_work_ran = true;
            return DialogPaths{};
        },
        [&](const DialogPaths&) { second_completion_ran = true; }));

    EXPECT_EQ(service_.Title(), "Open File or Sequence");
    EXPECT_EQ(service_.Snapshot(0).raised, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[Dialog] \"Open File or Sequence\" opened off the render thread",
                           "[Dialog] \"Import Playlist\" not opened: \"Open File or Sequence\" is open, brought to the "
                           "front"}));

    // Waits until the dialog is really being held; otherwise the check below could pass merely
    // because the thread had not begun.
    ASSERT_TRUE(runner_->WaitForRequests(1));
    EXPECT_FALSE(service_.TakeFinished()) << "delivered before the dialog closed";
    runner_->Release();
    ASSERT_TRUE(DeliverWithinTenSeconds());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], DialogPaths{"/shots/a|b.mov"});
    EXPECT_FALSE(service_.TakeFinished()) << "delivered twice";
    EXPECT_FALSE(second_work_ran);
    EXPECT_FALSE(second_completion_ran);
    EXPECT_EQ(runner_->Requests().size(), 1u);
    EXPECT_EQ(service_.Title(), "");

    // The next dialog may start once the first is delivered.
    EXPECT_TRUE(service_.Start("Import Playlist", OpenWork("Import Playlist"), [](const DialogPaths&) {}));
    runner_->Release();
    EXPECT_TRUE(DeliverWithinTenSeconds());
}

TEST_F(DialogServiceTest, CountersDifferByOneUntilTheResultIsDelivered) {
    int completions = 0;
    // Starts non-empty, so an empty list at the end proves that the completion ran and replaced
    // it.
    DialogPaths delivered{"not run"};
    ASSERT_TRUE(service_.Start("Select Folder to Add",
                               MakeDialogWork({DialogKind::ChooseFolder, "Select Folder to Add", {}}, Log()),
                               [&](const DialogPaths& paths) {
                                   ++completions;
                                   delivered = paths;
                               }));
    NativeDialogSnapshot open = service_.Snapshot(0);
    EXPECT_TRUE(open.open);
    // One started, none ended. The ended counter moves on delivery, not when the dialog thread
    // finishes its work.
    EXPECT_EQ(open.started - open.ended, 1);

    runner_->Release();  // no answer queued: the person cancelled
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runner_->Requests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A recorded request does not mean the work has returned, so this gives it time to. The check
    // below holds on a slower thread too, so the sleep cannot make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(service_.Snapshot(0).started - service_.Snapshot(0).ended, 1) << "finished but not delivered";

    ASSERT_TRUE(DeliverWithinTenSeconds());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(delivered.empty()) << "a cancel delivers an empty list";
    const NativeDialogSnapshot closed = service_.Snapshot(0);
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(closed.started, 1);
    EXPECT_EQ(closed.ended, 1);
}

TEST_F(DialogServiceTest, AWorkThatThrowsDeliversAnEmptyList) {
    DialogPaths delivered{"not run"};
    // The throw happens on the dialog thread, where an escaping exception would end the process;
    // it becomes a log line and the same empty list a cancel gives. The runner is not called, so
    // no release is needed.
    ASSERT_TRUE(service_.Start(
        "Load OCIO Config", [](DialogRunner&) -> DialogPaths { throw std::runtime_error("no such config"); },
        [&](const DialogPaths& paths) { delivered = paths; }));
    ASSERT_TRUE(DeliverWithinTenSeconds());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(Lines().back(), "[Dialog] \"Load OCIO Config\" failed: no such config");
}

// Open and save dialogs stay above the player's window; a folder dialog is
// left to the window manager.
TEST_F(DialogServiceTest, OpenAndSaveDialogsAreOwnedByThePlayerWindowOnTheDialogThreadOnly) {
    int window = 0;
    // The two values are told apart below: the snapshot reports the pointer, while the requests
    // carry the number.
    service_.SetPlayerWindow(&window, 0x2a00007);
    // One release for each of the work's three runner calls, given beforehand because the test
    // thread only polls for delivery after Start.
    for (int dialog = 0; dialog < 3; ++dialog) runner_->Release();
    std::uintptr_t seen = 0;
    ASSERT_TRUE(service_.Start(
        "Export notes",
        [&](DialogRunner& runner) {
            seen = CurrentDialogOwner();
            // These requests name no owner; the ones checked below are filled in on the way to the
            // runner's record, according to the kind of dialog.
            runner.Run({DialogKind::SaveFile, "Export notes"});
            runner.Run({DialogKind::OpenFile, "Load CDL"});
            runner.Run({DialogKind::ChooseFolder, "Select Export Folder"});
            return DialogPaths{};
        },
        [](const DialogPaths&) {}));
    ASSERT_TRUE(DeliverWithinTenSeconds());
    EXPECT_EQ(seen, 0x2a00007u);
    EXPECT_EQ(CurrentDialogOwner(), 0u);
    EXPECT_EQ(service_.Snapshot(0).owner, reinterpret_cast<std::uintptr_t>(&window));
    std::vector<std::uintptr_t> owners;
    for (const DialogRequest& request : runner_->Requests()) owners.push_back(request.owner_window);
    EXPECT_EQ(owners, (std::vector<std::uintptr_t>{0x2a00007, 0x2a00007, 0})) << "the folder dialog has no owner";
}

TEST_F(DialogServiceTest, CloseIsRefusedOnceWhileADialogIsOpen) {
    EXPECT_FALSE(service_.RefuseClose()) << "nothing open";
    ASSERT_TRUE(service_.Start("Save Playlist As", OpenWork("Save Playlist As"), [](const DialogPaths&) {}));
    // The first refusal also logs and raises the dialog, so the count below becomes 1.
    EXPECT_TRUE(service_.RefuseClose());
    EXPECT_EQ(Lines().back(), "[Dialog] close refused: \"Save Playlist As\" is open");
    EXPECT_EQ(service_.Snapshot(0).raised, 1);
    // A second request means it: a dialog that never answers must not keep the player open.
    EXPECT_FALSE(service_.RefuseClose());
    runner_->Release();
    ASSERT_TRUE(DeliverWithinTenSeconds());
    EXPECT_FALSE(service_.RefuseClose());
}

TEST_F(DialogServiceTest, StopEndsAHangingDialogWithoutRunningItsCompletion) {
    bool completed = false;
    ASSERT_TRUE(
        service_.Start("Select media", OpenWork("Select media"), [&](const DialogPaths&) { completed = true; }));
    // Stop has to meet a dialog that is already held, and no release is given, so Stop itself must
    // end it.
    ASSERT_TRUE(runner_->WaitForRequests(1));
    service_.Stop();  // returns only once the dialog thread is joined
    EXPECT_FALSE(service_.TakeFinished());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(service_.IsOpen());
    // A stopped service takes no new dialog, even though none is open.
    EXPECT_FALSE(
        service_.Start("Select media", OpenWork("Select media"), [&](const DialogPaths&) { completed = true; }));
    EXPECT_FALSE(completed);
}

// An answer is its ok flag, the chosen paths and an error. A cancel is ok with no paths; not ok
// means that the dialog could not be shown.
struct WorkCase {
    const char* name;
    DialogKind kind;
    DialogAnswer answer;
    DialogPaths expected;
};

TEST(DialogWorkTest, KeepsEveryChosenFileOrTheOneSavedPath) {
    // A save keeps the first path alone, and a single empty name yields an empty list, just as a
    // cancel does.
    const std::vector<WorkCase> cases = {
        {"open drops empty names",
         DialogKind::OpenFile,
         {true, {"", "/a.json", "", "/b.json"}, ""},
         {"/a.json", "/b.json"}},
        {"open cancelled", DialogKind::OpenFile, {true, {}, ""}, {}},
        {"save keeps one", DialogKind::SaveFile, {true, {"/out/list.json", "/extra"}, ""}, {"/out/list.json"}},
        {"save of an empty name", DialogKind::SaveFile, {true, {""}, ""}, {}},
        {"folder", DialogKind::ChooseFolder, {true, {"/renders|v2"}, ""}, {"/renders|v2"}},
        {"no dialog program", DialogKind::OpenFile, {false, {}, "No dialog program: zenity was not found."}, {}},
    };
    for (const WorkCase& c : cases) {
        ScriptedDialogRunner runner;
        runner.AddAnswer(c.answer);
        std::vector<std::string> lines;
        const DialogRequest request{c.kind, "Select Keymap File", {{"JSON Files", "*.json"}}};
        const LogSink log = [&](const std::string& line) { lines.push_back(line); };
        // This runner does not hold requests, so the work runs to its end on this thread and the
        // lines need no lock.
        EXPECT_EQ(MakeDialogWork(request, log)(runner), c.expected) << c.name;
        // A cancel is not a failure and logs nothing.
        if (c.answer.ok) {
            EXPECT_TRUE(lines.empty()) << c.name;
        } else {
            EXPECT_EQ(lines,
                      std::vector<std::string>{"[Dialog] \"Select Keymap File\" could not be shown: " + c.answer.error})
                << c.name;
        }
        ASSERT_EQ(runner.Requests().size(), 1u) << c.name;
        EXPECT_EQ(runner.Requests()[0].title, "Select Keymap File") << c.name;
        EXPECT_EQ(runner.Requests()[0].kind, c.kind) << c.name;
    }
}

// Frames of a headless interface with the veil drawn after everything else.
class DialogVeilTest : public DialogServiceTest {
protected:
    // One frame; true when the veil's popup was open at its end.
    bool Frame(bool click = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        // The middle of the 800 by 600 display, where a click lands on the veil.
        io.MousePos = ImVec2(400.0f, 300.0f);
        io.MouseDown[0] = click;
        ImGui::NewFrame();
        ImGui::Begin("panel");
        ImGui::TextUnformatted("a panel");
        ImGui::End();
        // Drawing the veil also delivers a finished dialog: the veil test gets its result from
        // frames alone, without calling TakeFinished.
        DrawNativeDialogVeil(service_);
        // ImGui derives a popup's id from the current window, so this is asked outside "panel",
        // where the veil was drawn.
        const bool open = ImGui::IsPopupOpen("##ChoosingAFile");
        ImGui::Render();
        return open;
    }

    testsupport::HeadlessFrames frames_{ImVec2(800.0f, 600.0f)};
};

TEST_F(DialogVeilTest, ShowsWhileOpenDeliversAndGoesAway) {
    DialogPaths delivered{"not run"};
    ASSERT_TRUE(service_.Start("Export Chat History", OpenWork("Export Chat History"),
                               [&](const DialogPaths& paths) { delivered = paths; }));
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(service_.Snapshot(ImGui::GetFrameCount()).veil);

    const int raised_before = service_.Snapshot(0).raised;
    // ImGui sees a click as a change of the button between frames, so a frame with it down and one
    // with it up make a single click and one raise.
    Frame(/*click=*/true);
    Frame(/*click=*/false);
    EXPECT_EQ(service_.Snapshot(0).raised, raised_before + 1) << "a click on the veil brings the dialog forward";

    // Queued before the release, because a dialog released with no answer counts as cancelled and
    // would deliver an empty list.
    runner_->AddAnswer({true, {"/chat.txt"}, ""});
    runner_->Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (service_.IsOpen() && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(delivered, DialogPaths{"/chat.txt"});
    EXPECT_FALSE(Frame());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(service_.Snapshot(ImGui::GetFrameCount()).veil);
}

TEST(NativeDialogSnapshotJsonTest, WritesTheAutomationKeys) {
    NativeDialogSnapshot snapshot;
    snapshot.open = true;
    snapshot.title = "Select media";
    snapshot.started = 3;
    snapshot.ended = 2;
    snapshot.veil = true;
    snapshot.owner = 0x1234;
    snapshot.raised = 9;
    // The keys come out in alphabetical order, as nlohmann's default object sorts them. The owner
    // is written in decimal, 0x1234 being 4660, and the raised count of 9 is left out.
    EXPECT_EQ(NativeDialogSnapshotJson(snapshot).dump(),
              R"({"ended":2,"open":true,"owner":4660,"started":3,"title":"Select media","veil":true})");
}

}  // namespace
