/*
 * Tests the media dialogs from the request to its effect on a fake playlist. A starter hands work
 * and a completion to the dialog service, a scripted runner supplies the user's choice, and taking
 * the finished dialog lets the completion act through the context's hooks. Opening over review
 * work takes a further step: the paths are parked in the question, and the playlist is replaced
 * once the modal is answered with yes. Answers are queued before the dialog that consumes them is
 * started.
 */
#include "ui/media_panel/media_dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/fakes/scripted_dialog_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"

namespace {

// Starters over a service on a scripted runner, with a fake playlist.
class MediaDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.mov", "b.mov", "c.exr"}) testsupport::WriteWholeFile(dir_ / name, "x");
        // The hooks read and write the fixture's members when called, so a test can change rows_
        // or review_work_ after setup and the next dialog sees it.
        context_.hooks.playlist_empty = [this] { return rows_.empty(); };
        context_.hooks.rows_hold_review_work = [this] { return review_work_; };
        context_.hooks.add_media = [this](const std::string& path) { rows_.push_back(path); };
        context_.hooks.clear_playlist = [this] { rows_.clear(); };
        context_.hooks.load_row = [this](int32_t row) { loaded_.push_back(row); };
        context_.hooks.drop_folder = [this](const std::string& path) { dropped_.push_back(path); };
        context_.hooks.save_playlist = [this](const std::string& path) {
            saved_.push_back(path);
            return true;
        };
        // The context borrows these two fixture members by address; the dialogs write to them and
        // the tests read them directly.
        context_.pending_drop = &pending_;
        context_.open_question = &question_;
        // Starters reach the service through this function alone, so a test can swap in another
        // service by replacing it.
        context_.start = [this](const std::string& title, DialogWork body, DialogCompletion completion) {
            return service_.Start(title, std::move(body), std::move(completion));
        };
    }
    // Stops the service while the members its completions write to still exist.
    void TearDown() override { service_.Stop(); }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    // Delivers the finished dialog as the next interface frames would.
    bool Deliver() {
        // The dialog finishes in its own time, so this polls, with a ten-second limit that turns a
        // stuck dialog into a failed assertion instead of a hang. Once it returns true, the
        // completion has taken effect and the tests check the playlist at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (service_.TakeFinished()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    testsupport::TempDir dir_;
    // Must stay declared before service_, whose initialiser takes it. The fixture keeps its own
    // share so that tests can queue answers and read back requests.
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    NativeDialogService service_{runner_, [](const std::string&) {}};
    MediaDialogContext context_;
    PendingDropLists pending_;
    OpenMediaQuestion question_;
    std::vector<std::string> rows_;
    std::vector<int32_t> loaded_;
    std::vector<std::string> dropped_;
    std::vector<std::string> saved_;
    bool review_work_ = false;
};

TEST_F(MediaDialogsTest, PlaylistFileDialogKindsOpenTheirDialogsAndCompletionsActOnTheChoice) {
    // The empty path in the middle of the choice is skipped, leaving two rows.
    runner_->AddAnswer({true, {P("a.mov"), "", P("b.mov")}, ""});
    ASSERT_TRUE(StartPlaylistFileDialog(context_, 2));
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(rows_, (std::vector<std::string>{P("a.mov"), P("b.mov")}));

    // Kind 1 replaces where kind 2 appends: old.mov goes, the three files keep the order they were
    // chosen in, and row 0 is loaded. No question comes up, as review_work_ is false.
    rows_ = {"old.mov"};
    runner_->AddAnswer({true, {P("c.exr"), P("a.mov"), P("b.mov")}, ""});
    ASSERT_TRUE(StartPlaylistFileDialog(context_, 1));
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(rows_, (std::vector<std::string>{P("c.exr"), P("a.mov"), P("b.mov")}));
    EXPECT_EQ(loaded_, std::vector<int32_t>{0});

    // A chosen folder goes to the drop hook as a path and adds no rows itself.
    runner_->AddAnswer({true, {"/shots/plates"}, ""});
    ASSERT_TRUE(StartPlaylistFileDialog(context_, 3));
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(dropped_, std::vector<std::string>{"/shots/plates"});

    // Kinds 0 and 4 lie just outside the accepted range. They return false without asking the
    // runner, so the request count below stays at three.
    EXPECT_FALSE(StartPlaylistFileDialog(context_, 0));
    EXPECT_FALSE(StartPlaylistFileDialog(context_, 4));
    const std::vector<DialogRequest> requests = runner_->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "Select media");
    EXPECT_EQ(requests[1].title, "Open File or Sequence");
    EXPECT_EQ(requests[2].title, "Select Folder to Add");
    EXPECT_EQ(requests[2].kind, DialogKind::ChooseFolder);
}

TEST_F(MediaDialogsTest, MainMenuOpenQueuesADropAndSaveAsWritesWithTheExtension) {
    runner_->AddAnswer({true, {P("a.mov")}, ""});
    ASSERT_TRUE(StartMainOpenFileDialog(context_));
    ASSERT_TRUE(Deliver());
    EXPECT_TRUE(pending_.pending);
    EXPECT_EQ(pending_.media_paths, std::vector<std::string>{P("a.mov")});
    // This route only queues the drop; the rows stay untouched until something else handles
    // pending_.
    EXPECT_TRUE(rows_.empty());

    // The chosen name has no extension, so the save gets /r/review.qjl.
    runner_->AddAnswer({true, {"/r/review"}, ""});
    ASSERT_TRUE(SavePlaylistAsDialog(context_));
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(saved_, std::vector<std::string>{"/r/review.qjl"});
    EXPECT_EQ(runner_->Requests().back().kind, DialogKind::SaveFile);
}

TEST_F(MediaDialogsTest, ASecondDialogIsRefusedAndItsCompletionNeverRuns) {
    // A holding runner keeps the first dialog unfinished until Release, so the later starts meet a
    // busy service.
    auto held = std::make_shared<ScriptedDialogRunner>(/*hold=*/true);
    NativeDialogService service(held, [](const std::string&) {});
    // Replaces the fixture's starter and captures the local service by reference, so context_ must
    // not start dialogs after this test body ends.
    context_.start = [&](const std::string& title, DialogWork body, DialogCompletion completion) {
        return service.Start(title, std::move(body), std::move(completion));
    };
    held->AddAnswer({true, {"/shots/plates"}, ""});
    ASSERT_TRUE(StartMainOpenFolderDialog(context_));
    EXPECT_FALSE(ImportShotListDialog(context_));
    bool result_told = false;
    // Starts as true so that the false checked below can only have come from the callback.
    bool result = true;
    SavePlaylistNowOrChoose(context_, nullptr, true, [&](bool saved) {
        result_told = true;
        result = saved;
    });
    // The callback has already run when the call returns; nothing has been delivered yet at this
    // point.
    EXPECT_TRUE(result_told);
    EXPECT_FALSE(result) << "a save dialog that cannot open answers false";

    held->Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Deliver polls the fixture's service_, so the local one needs its own loop.
    while (!service.TakeFinished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(dropped_, std::vector<std::string>{"/shots/plates"});
    EXPECT_FALSE(pending_.pending);
    EXPECT_TRUE(saved_.empty());
    // The refused dialogs never reached the runner, so the folder dialog is its single request.
    EXPECT_EQ(held->Requests().size(), 1u);
    // TearDown stops service_ only; this one is stopped here, before the locals it works with go
    // away.
    service.Stop();
}

TEST_F(MediaDialogsTest, OpenOverReviewWorkWaitsForTheQuestionAndClearsOnlyOnYes) {
    rows_ = {"reviewed.mov"};
    review_work_ = true;
    runner_->AddAnswer({true, {P("a.mov")}, ""});
    ASSERT_TRUE(StartOpenFileDialog(context_));
    ASSERT_TRUE(Deliver());
    // Delivering the choice changes no rows while review work exists; it raises the question
    // instead.
    EXPECT_EQ(rows_, std::vector<std::string>{"reviewed.mov"});
    ASSERT_TRUE(question_.open_request);

    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 720.0f));
    OpenMediaQuestionOutput out;
    // Each frame overwrites out, so a rectangle needed across several frames has to be copied
    // first.
    const auto frame = [&](ImVec2 mouse, bool down) {
        frames.Step(mouse, down, [&] { out = RunOpenMediaQuestion(context_, 1.0f); });
    };
    // The first frame turns the request into an open popup and clears the flag.
    frame(ImVec2(-1, -1), false);
    EXPECT_TRUE(out.opened);
    EXPECT_FALSE(question_.open_request);
    // ImGui sizes and places a popup from earlier frames' content, so a few idle frames pass
    // before its buttons are used as targets.
    for (int i = 0; i < 3; ++i) frame(ImVec2(-1, -1), false);
    ASSERT_TRUE(out.drawn);
    ASSERT_TRUE(out.clear_button.drawn && out.cancel_button.drawn);
    EXPECT_LT(out.clear_button.x1, out.cancel_button.x0);
    EXPECT_EQ(rows_, std::vector<std::string>{"reviewed.mov"});

    // Copied because the press frame below replaces out before the release frame needs the same
    // spot.
    const SessionUiRect yes = out.clear_button;
    const ImVec2 centre((yes.x0 + yes.x1) / 2, (yes.y0 + yes.y1) / 2);
    frame(centre, true);
    frame(centre, false);
    // The answer shows up on the release frame, and by then the rows are already replaced and row
    // 0 loaded.
    EXPECT_EQ(out.answer, OpenMediaAnswer::ClearAndOpen);
    EXPECT_EQ(rows_, std::vector<std::string>{P("a.mov")});
    EXPECT_EQ(loaded_, std::vector<int32_t>{0});
    frame(ImVec2(-1, -1), false);
    EXPECT_FALSE(out.drawn);
}

TEST_F(MediaDialogsTest, CancelOnTheQuestionKeepsThePlaylist) {
    rows_ = {"reviewed.mov"};
    // Fills the question directly, as a delivered choice would, so this test needs neither the
    // runner nor review_work_.
    question_ = {{P("a.mov")}, true};
    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 720.0f));
    OpenMediaQuestionOutput out;
    const auto frame = [&](ImVec2 mouse, bool down) {
        frames.Step(mouse, down, [&] { out = RunOpenMediaQuestion(context_, 1.0f); });
    };
    // One frame to open the popup and three for its layout to settle.
    for (int i = 0; i < 4; ++i) frame(ImVec2(-1, -1), false);
    const SessionUiRect cancel = out.cancel_button;
    ASSERT_TRUE(cancel.drawn);
    const ImVec2 centre((cancel.x0 + cancel.x1) / 2, (cancel.y0 + cancel.y1) / 2);
    frame(centre, true);
    frame(centre, false);
    EXPECT_EQ(out.answer, OpenMediaAnswer::Cancel);
    EXPECT_EQ(rows_, std::vector<std::string>{"reviewed.mov"});
    // Cancel also drops the parked paths, so nothing of the refused choice is left in the
    // question.
    EXPECT_TRUE(question_.paths.empty());
    EXPECT_TRUE(loaded_.empty());
}

}  // namespace
