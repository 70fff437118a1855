/*
 * Plays the part of a drawing loop without drawing: a frame builds a body model from the shared
 * view and one window's state, then applies an output that says what the user did. Filter,
 * selection, clear mark and following belong to the window's state, so two windows can show the
 * same lines differently. Selection and reading position use line ids, which do not shift when old
 * lines leave the view. Row looks, visibility and the JSON description are tested by direct calls.
 */
#include "foundation/console_window_model.h"

#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "foundation/console_channel.h"

namespace {

using nlohmann::json;

// std::accumulate adds in the type of its start value, so a plain 0 would sum in int.
uint64_t Total(const ConsoleGroupCounts& counts) { return std::accumulate(counts.begin(), counts.end(), uint64_t{0}); }

std::vector<std::string> ShownTexts(const ConsoleView& view, const ConsoleWindowState& state) {
    std::vector<std::string> texts;
    // CollectShownRows gives positions in view.Lines(), not line ids, so they hold just as long as
    // the view does not change.
    for (const std::size_t at : CollectShownRows(view, state, state.cleared_mark))
        texts.push_back(view.Lines()[at].text);
    return texts;
}

// One line of every level, in level order.
void AddOneOfEachLevel(ConsoleView& view) {
    // In a view that starts empty, level n gets id n + 1, so the nine lines take ids 1 to 9.
    for (int level = 0; level <= 8; ++level) {
        view.AddLine(static_cast<ConsoleLevel>(level), "line " + std::to_string(level), "10:00:00");
    }
}

// A window drawn without any user action, its list scrolled to the end.
ConsoleBodyOutput IdleFrame() {
    ConsoleBodyOutput output;
    // The three numbers are the scroll position, its maximum and the height of a row.
    output.scroll = {100.0f, 100.0f, 16.0f};
    return output;
}

struct WindowFixture {
    ConsoleView view;
    ConsoleHistory history;
    ConsoleWindowState state;
    std::vector<std::string> copied;
    std::vector<std::string> sent;
    ConsoleHooks hooks;

    // The hooks record instead of acting, and send returns true, so a submitted command counts as
    // queued. They point at this fixture, which must stay where it was built.
    WindowFixture() {
        hooks.copy = [this](const std::string& text) { copied.push_back(text); };
        hooks.send = [this](const std::string& request) {
            sent.push_back(request);
            return true;
        };
    }
    // Building comes first because it hands over one-time flags such as focus_input and brings the
    // shown rows up to date; the output is then applied to what was shown. A flag set while
    // applying is therefore picked up by the next build.
    void Frame(const ConsoleBodyOutput& output) {
        BuildConsoleBodyModel(view, state, true, 1.0f);
        ApplyConsoleBodyOutput(view, history, state, hooks, output);
    }
};

// ---- Groups, counts and filters ---------------------------------------------------------

TEST(ConsoleGroups, EveryCommandLineLevelCountsAsACommand) {
    // Levels 4 to 8 belong to the command line, and 9, past the enumeration, falls into the same
    // group. A reply error is thus counted under Commands and not under Errors.
    const std::size_t expected[] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4};
    for (int level = 0; level <= 9; ++level) {
        EXPECT_EQ(ConsoleGroupOf(static_cast<ConsoleLevel>(level)), expected[level]) << level;
    }
    EXPECT_EQ(ConsoleGroupName(0), "Errors");
    EXPECT_EQ(ConsoleGroupName(4), "Commands");
}

TEST(ConsoleLevelIndex, CountsFollowTheViewAlsoWhenItDropsOldLines) {
    ConsoleView view;
    ConsoleLevelIndex index;
    AddOneOfEachLevel(view);
    view.Sync(index);
    EXPECT_EQ(index.counts, (ConsoleGroupCounts{1, 1, 1, 1, 5}));
    EXPECT_EQ(index.changes, 9u);

    // A window with a clear mark has an index of its own over the same view, so the two can be
    // compared at the end.
    ConsoleWindowState cleared;
    for (int i = 0; i < 3; ++i) view.AddLine(ConsoleLevel::Debug, "y", "10:00:01");
    BuildConsoleBodyModel(view, cleared, true, 1.0f);
    ClearConsoleWindow(view, cleared);  // hides ids 1..12
    for (int i = 0; i < 9998; ++i) view.AddLine(i % 2 ? ConsoleLevel::Error : ConsoleLevel::Info, "x", "10:00:02");
    view.Sync(index);
    view.Sync(cleared.level_index);

    // The view now keeps ids 11..10010: the first ten lines left it.
    EXPECT_EQ(index.entries.front().first, 11u);
    EXPECT_EQ(index.counts, (ConsoleGroupCounts{4999, 0, 4999, 2, 0}));
    EXPECT_EQ(Total(index.counts), view.Lines().size());
    EXPECT_EQ(cleared.level_index.counts, (ConsoleGroupCounts{4999, 0, 4999, 0, 0}));
    // Both are the id that the next line will get, here 10011, so the index has no line left to
    // read.
    EXPECT_EQ(index.last_synced, view.NextId());
}

TEST(CollectShownRows, FiltersByGroupAndByTextOnly) {
    ConsoleView view;
    view.AddLine(ConsoleLevel::Error, "[Export] Error: disk full", "10:00:00");
    view.AddLine(ConsoleLevel::ReplyError, "  \"reason\": \"unknown command: foo\"", "10:00:00");
    view.AddLine(ConsoleLevel::Info, "[Cache] EXPORT folder ready", "10:00:00");
    view.AddLine(ConsoleLevel::Command, "> status", "10:00:00");

    ConsoleWindowState state;
    state.show[0] = false;  // Errors off: the reply error still shows among the commands
    EXPECT_EQ(ShownTexts(view, state), (std::vector<std::string>{"  \"reason\": \"unknown command: foo\"",
                                                                 "[Cache] EXPORT folder ready", "> status"}));
    state.show[0] = true;
    struct Case {
        const char* filter;
        std::size_t shown;
    };
    // The filter is trimmed, ignores case and looks at the line text alone. INFO and 10:00 find
    // nothing although they are the tag and the time of lines here. ERR finds the export error
    // through its words, but not the reply error through its tag.
    const Case cases[] = {{"", 4}, {"  export \t", 2}, {"ERR", 1}, {"INFO", 0}, {"10:00", 0}, {"> st", 1}};
    for (const Case& c : cases) {
        state.filter = c.filter;
        EXPECT_EQ(ShownTexts(view, state).size(), c.shown) << '"' << c.filter << '"';
    }
}

TEST(ClearConsoleWindow, HidesWhatIsThereInThisWindowOnly) {
    ConsoleView view;
    for (int i = 0; i < 50; ++i) view.AddLine(ConsoleLevel::Info, "old " + std::to_string(i), "10:00:00");
    ConsoleWindowState console;
    ConsoleWindowState copy;
    BuildConsoleBodyModel(view, console, true, 1.0f);
    // Selects a row so that clearing has a selection to drop.
    ClickConsoleRow(console, 3, false);

    ClearConsoleWindow(view, console);
    ConsoleBodyModel model = BuildConsoleBodyModel(view, console, true, 1.0f);
    EXPECT_TRUE(model.rows.empty());
    EXPECT_EQ(Total(model.counts), 0u);
    // Ids start at 1, so 0 can stand for no selection.
    EXPECT_EQ(console.selection_first, 0u);

    view.AddLine(ConsoleLevel::Warning, "new", "10:00:01");
    model = BuildConsoleBodyModel(view, console, true, 1.0f);
    EXPECT_EQ(model.rows.size(), 1u);
    EXPECT_EQ(model.counts, (ConsoleGroupCounts{0, 1, 0, 0, 0}));
    // The other window was not cleared and shows the 50 old lines and the new one.
    EXPECT_EQ(BuildConsoleBodyModel(view, copy, true, 1.0f).rows.size(), 51u);
    EXPECT_EQ(copy.shown_count, 51u);
}

// ---- Selection and copy ---------------------------------------------------------------

TEST(ConsoleSelection, ClicksSelectAndCopyTakesTheSelectedShownRows) {
    WindowFixture window;
    for (int i = 1; i <= 6; ++i) {
        window.view.AddLine(i == 4 ? ConsoleLevel::Debug : ConsoleLevel::Info, "l" + std::to_string(i), "10:00:00");
    }
    window.state.show[3] = false;  // hides l4

    ConsoleBodyOutput copy = IdleFrame();
    copy.copy_clicked = true;
    window.Frame(copy);  // no selection: every shown row
    ConsoleBodyOutput shift_first = IdleFrame();
    shift_first.row_clicked = {{5, true}};  // Shift before any click selects that row
    window.Frame(shift_first);
    EXPECT_EQ(window.state.selection_first, 5u);
    EXPECT_EQ(window.state.selection_last, 5u);

    ConsoleBodyOutput click = IdleFrame();
    // The row is named by its id, and true means that Shift was held.
    click.row_clicked = {{2, true}};
    window.Frame(click);  // extends from the anchor 5 back to 2
    EXPECT_EQ(window.state.selection_first, 2u);
    EXPECT_EQ(window.state.selection_last, 5u);

    ConsoleBodyOutput keys = IdleFrame();
    // The first flag is Ctrl and the second Shift. Of the three key frames the first, with Ctrl
    // alone, copies; adding Shift or leaving out Ctrl does not.
    keys.c_key_in_list = ConsoleModifiers{true, false, false, false};
    window.Frame(keys);
    keys.c_key_in_list = ConsoleModifiers{true, true, false, false};  // Ctrl+Shift+C copies nothing
    window.Frame(keys);
    keys.c_key_in_list = ConsoleModifiers{false, false, false, false};
    window.Frame(keys);

    // Each copied row ends in a line break, the last one included. The selection spans ids 2 to 5,
    // but l4 is hidden and so is not copied.
    EXPECT_EQ(window.copied, (std::vector<std::string>{"l1\nl2\nl3\nl5\nl6\n", "l2\nl3\nl5\n"}));

    // Without Shift the click moves the anchor as well and replaces the old range.
    ConsoleBodyOutput plain = IdleFrame();
    plain.row_clicked = {{6, false}};
    window.Frame(plain);
    EXPECT_EQ(window.state.selection_anchor, 6u);
    EXPECT_EQ(window.state.selection_first, 6u);
}

// ---- Following --------------------------------------------------------------------------

TEST(ConsoleFollowing, CountsNewLinesWhileScrolledAwayAndFollowsAgainOnRequest) {
    WindowFixture window;
    for (int i = 0; i < 40; ++i) window.view.AddLine(ConsoleLevel::Info, "x", "10:00:00");
    window.Frame(IdleFrame());
    EXPECT_TRUE(window.state.follows);
    // At the end of the list the newest id counts as seen, and lines that arrive later are
    // measured against it.
    EXPECT_EQ(window.state.last_seen, 40u);

    ConsoleBodyOutput scrolled = IdleFrame();
    // 50 of 100 is far from the end, so the window stops following and starts counting. Four lines
    // arrive, but Debug is switched off before the frame is built, which leaves a, c and d.
    scrolled.scroll = {50.0f, 100.0f, 16.0f};
    window.view.AddLine(ConsoleLevel::Info, "a", "10:00:01");
    window.view.AddLine(ConsoleLevel::Debug, "b", "10:00:01");
    window.state.show[3] = false;  // a hidden line is not a new line of this window
    window.view.AddLine(ConsoleLevel::Info, "c", "10:00:01");
    window.view.AddLine(ConsoleLevel::Info, "d", "10:00:01");
    window.Frame(scrolled);
    EXPECT_FALSE(window.state.follows);
    EXPECT_EQ(window.state.new_lines, 3u);
    EXPECT_EQ(FollowLabel(window.state.new_lines), "Follow (3 new)");
    EXPECT_FALSE(BuildConsoleBodyModel(window.view, window.state, true, 1.0f).keep_at_end);

    // The same lines are not counted a second time, and the count is not reset either.
    window.Frame(scrolled);  // nothing new
    EXPECT_EQ(window.state.new_lines, 3u);

    ConsoleBodyOutput near_end = IdleFrame();
    // 92 is 8 short of the end, exactly half of the row height of 16, and still counts as being
    // there.
    near_end.scroll = {92.0f, 100.0f, 16.0f};  // within half a row of the end
    window.Frame(near_end);
    EXPECT_TRUE(window.state.follows);
    EXPECT_EQ(window.state.new_lines, 0u);

    window.Frame(scrolled);
    EXPECT_FALSE(window.state.follows);
    ConsoleBodyOutput follow = scrolled;
    // The click wins over the scroll position, which still says 50 in this frame.
    follow.follow_clicked = true;
    window.Frame(follow);
    EXPECT_TRUE(window.state.follows);
    EXPECT_FALSE(window.state.scroll_to_newest);

    window.Frame(scrolled);
    ConsoleBodyOutput unscrollable = IdleFrame();
    // A list that fits its area has 0 both as position and as maximum, which counts as the end.
    unscrollable.scroll = {0.0f, 0.0f, 16.0f};
    window.Frame(unscrollable);
    EXPECT_TRUE(window.state.follows);
}

// ---- Row looks -------------------------------------------------------------------------

TEST(ComputeRowLook, ShowsAReplysTimeOnlyWhereItChanges) {
    const ConsoleLine echo{1, ConsoleLevel::Command, "> status", "10:00:00"};
    const ConsoleLine same_second{2, ConsoleLevel::Reply, "{", "10:00:00"};
    const ConsoleLine later{3, ConsoleLevel::Reply, "{", "10:00:01"};
    const ConsoleLine error{4, ConsoleLevel::Error, "disk", "10:00:01"};

    // The second argument is the row above. Null stands for a row with nothing above it, so there
    // is no time to compare with and its own is shown.
    EXPECT_EQ(ComputeRowLook(same_second, nullptr).time_text, "10:00:00");
    EXPECT_EQ(ComputeRowLook(same_second, &echo).time_text, "");
    EXPECT_EQ(ComputeRowLook(later, &same_second).time_text, "10:00:01");
    EXPECT_EQ(ComputeRowLook(later, &later).time_text, "");
    EXPECT_EQ(ComputeRowLook(error, &later).time_text, "10:00:01");  // tagged lines always show it

    struct Case {
        ConsoleLevel level;
        const char* tag;
        int tag_colour;
        int text_colour;
    };
    // For Debug, Reply and Notice the text takes the colour of the tag; the other levels keep text
    // colour 7. The value 12 lies outside the enumeration and gets no tag, but the same text
    // colour as a tagged line such as Info.
    const Case cases[] = {
        {ConsoleLevel::Error, "ERR", 42, 7},         {ConsoleLevel::Warning, "WARN", 45, 7},
        {ConsoleLevel::Info, "INFO", 11, 7},         {ConsoleLevel::Debug, "DBG", 9, 9},
        {ConsoleLevel::Command, "CMD", 19, 7},       {ConsoleLevel::Reply, "", 8, 8},
        {ConsoleLevel::ReplyError, "ERR", 42, 7},    {ConsoleLevel::Notice, "", 8, 8},
        {ConsoleLevel::InputWarning, "WARN", 45, 7}, {static_cast<ConsoleLevel>(12), "", 8, 7},
    };
    for (const Case& c : cases) {
        const ConsoleRowLook look = ComputeRowLook(ConsoleLine{1, c.level, "t", "10:00:00"}, nullptr);
        EXPECT_EQ(look.level_tag, c.tag);
        EXPECT_EQ(look.no_tag, std::string_view(c.tag).empty());
        EXPECT_EQ(look.tag_colour, c.tag_colour) << c.tag;
        EXPECT_EQ(look.text_colour, c.text_colour) << c.tag;
    }
}

TEST(ConsoleMeasures, ScaleToWholePixels) {
    // Results are whole pixels: 5 at 1.25 would be 6.25 and gives 6. A scale of 0 is taken as 1,
    // so a measure does not collapse to nothing.
    EXPECT_EQ(ScaledPixels(10, 1.5f), 15.0f);
    EXPECT_EQ(ScaledPixels(10, 0.0f), 10.0f);
    EXPECT_EQ(ScaledPixels(5, 1.25f), 6.0f);
    // Both widths fit the sum of the two measures plus 21 pixels per unit of scale: 30 + 10 + 42
    // is 82, and 30.4 + 9.3 + 21 is 60.7, given as 61.
    EXPECT_EQ(LevelPillWidth(30.4f, 9.3f, 1.0f), 61.0f);
    EXPECT_EQ(LevelPillWidth(30.0f, 10.0f, 2.0f), 82.0f);
    EXPECT_EQ(ConfirmationQuestion("quit"), "Send quit?");
}

// ---- Command line and confirmation in the window ----------------------------------------

TEST(ConsoleWindowInput, EnterSubmitsTheFieldAndTheConfirmationRowAnswers) {
    // As the player hands them down at start.
    SetConsoleAskFirst({{"quit", {"closes the player"}}, {"save-playlist", {"writes a playlist file"}}});
    WindowFixture window;
    window.state.input = "quit";
    ConsoleBodyOutput enter = IdleFrame();
    enter.input_entered = true;
    window.Frame(enter);
    // Submitting empties the field, asks for the focus back and scrolls to the newest line, so the
    // question is in sight and the answer can be typed at once.
    EXPECT_EQ(window.state.input, "");
    EXPECT_TRUE(window.state.focus_input);
    EXPECT_TRUE(window.state.scroll_to_newest);
    EXPECT_TRUE(window.state.confirmation.pending);
    EXPECT_EQ(window.history.entries, std::vector<std::string>{"quit"});

    // The model carries the focus request once. As the state gives it up here, later frames do not
    // pull the focus back to the field.
    ConsoleBodyModel model = BuildConsoleBodyModel(window.view, window.state, true, 1.0f);
    EXPECT_TRUE(model.confirmation_pending);
    EXPECT_EQ(model.confirmation_cmd, "quit");
    EXPECT_TRUE(model.focus_input);
    EXPECT_TRUE(model.keep_at_end);
    EXPECT_FALSE(window.state.focus_input);  // handed over by this draw

    ConsoleBodyOutput send = IdleFrame();
    // Left unset in the other frames; true sends and false cancels. The row's answers are echoed
    // as "> y" and "> n", as if typed, and like typed ones they stay out of the history.
    send.confirmation_answer = true;
    window.Frame(send);
    EXPECT_EQ(window.sent, std::vector<std::string>{R"({"cmd":"quit"})"});
    EXPECT_EQ(window.view.Lines().back().text, "> y");
    EXPECT_EQ(window.view.Lines().back().level, ConsoleLevel::Command);
    EXPECT_EQ(window.history.entries.size(), 1u);

    window.state.input = "save-playlist";
    window.Frame(enter);
    ConsoleBodyOutput cancel = IdleFrame();
    cancel.confirmation_answer = false;
    window.Frame(cancel);
    EXPECT_EQ(window.view.Lines()[window.view.Lines().size() - 2].text, "> n");
    EXPECT_EQ(window.view.Lines().back().text, "save-playlist not sent");
    // Still the one request from quit, so cancelling sent nothing.
    EXPECT_EQ(window.sent.size(), 1u);
}

TEST(ConsoleWindowInput, TheToggleShortcutClosesTheConsoleFromItsCommandLine) {
    WindowFixture window;
    window.hooks.toggle_binding = KeyBinding{96, true, false, false};
    struct Case {
        KeyBinding binding;
        ConsoleModifiers held;
        bool closes;
    };
    // The held modifiers must equal those of the binding: one more or one fewer does not close.
    // With key 0 the last case does not close either, although its modifiers match.
    const Case cases[] = {
        {{96, true, false, false}, {true, false, false, false}, true},
        {{96, true, false, false}, {true, true, false, false}, false},
        {{96, true, false, false}, {false, false, false, false}, false},
        {{96, true, false, false}, {true, false, false, true}, false},
        {{0, false, false, false}, {false, false, false, false}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsConsoleCloseKeys(c.binding, c.held), c.closes);
    }

    ConsoleVisibility visibility;
    InterfaceLevelRecord complete;
    ToggleConsoleWindow(visibility, complete);
    ConsoleBodyOutput typed = IdleFrame();
    // While the field has the focus, the shortcut is reported with the frame's output. Applying it
    // just raises close_requested; the window is hidden later by ApplyConsoleCloseRequest, which
    // is told the window's name.
    typed.toggle_key_in_field = ConsoleModifiers{true, false, false, false};
    window.Frame(typed);
    EXPECT_TRUE(window.state.close_requested);
    ApplyConsoleCloseRequest("Console 2", window.state, visibility);  // a panel copy only clears its flag
    EXPECT_TRUE(visibility.visible);
    // Raised again because the call above used up the request.
    window.state.close_requested = true;
    ApplyConsoleCloseRequest(kMainConsoleWindow, window.state, visibility);
    EXPECT_FALSE(visibility.visible);
    EXPECT_FALSE(window.state.close_requested);
}

// ---- Visibility --------------------------------------------------------------------------

TEST(ConsoleVisibility, TheEssentialLevelShowsTheConsoleOnlyOnceOpenedThere) {
    ConsoleVisibility visibility;
    InterfaceLevelRecord level;  // complete
    // Opening also asks for the focus. Done in the complete level, it leaves no permission for the
    // essential one, so the check below finds the console hidden while its visible flag is still
    // set.
    ToggleConsoleWindow(visibility, level);
    EXPECT_TRUE(visibility.visible);
    EXPECT_TRUE(visibility.focus_request);
    level.level = 0;
    EXPECT_FALSE(ShouldDrawConsoleWindow(visibility, level, false, false));  // opened in the complete level

    ToggleConsoleWindow(visibility, level);  // visible but not opened there: opens
    EXPECT_TRUE(visibility.visible);
    // This permission is what lets the essential level draw the console; the visible flag alone is
    // not enough there.
    EXPECT_TRUE(level.allowed[kLevelWindowConsole]);
    EXPECT_TRUE(ShouldDrawConsoleWindow(visibility, level, false, false));
    level.level = 1;
    EXPECT_TRUE(ShouldDrawConsoleWindow(visibility, level, false, false));  // and stays when the level changes

    EXPECT_FALSE(ShouldDrawConsoleWindow(visibility, level, true, false));  // presentation mode
    EXPECT_TRUE(ShouldDrawConsoleWindow(visibility, level, true, true));    // unless on its own system window

    level.level = 0;
    // Now visible and permitted in this level, so the same toggle closes it.
    ToggleConsoleWindow(visibility, level);
    EXPECT_FALSE(visibility.visible);

    ConsoleWindowState console;
    console.focus_input = false;
    visibility.focus_request = true;
    // The request is used up even when a modal is open, so it does not fire later. What remains is
    // focus_input, through which the command line can still get the focus at a later build.
    EXPECT_FALSE(TakeConsoleFocusRequest(visibility, console, true));  // a modal keeps the focus
    EXPECT_TRUE(console.focus_input);
    EXPECT_FALSE(visibility.focus_request);
    visibility.focus_request = true;
    EXPECT_TRUE(TakeConsoleFocusRequest(visibility, console, false));
    EXPECT_FALSE(TakeConsoleFocusRequest(visibility, console, false));
}

// ---- Feeding and the automation state ------------------------------------------------------

TEST(FeedConsoleView, TakesLogLinesThenEveryReply) {
    ConsoleView view;
    class ConsoleStore store;
    IpcConsoleChannel channel;
    store.Append("[Export] failed", false, "09:00:00", ConsoleLevel::Error);
    channel.PostReply(R"({"status":"ok"})");
    channel.PostReply("plain");

    // One log line, three lines for the indented {"status":"ok"} and one for the plain text make
    // five, with the replies in the order they were posted.
    FeedConsoleView(view, store, &channel);
    ASSERT_EQ(view.Lines().size(), 5u);
    EXPECT_EQ(view.Lines()[0].level, ConsoleLevel::Error);
    EXPECT_EQ(view.Lines()[2].text, "  \"status\": \"ok\"");
    EXPECT_EQ(view.Lines()[4].text, "plain");
    std::string left;
    EXPECT_FALSE(channel.TakeReply(left)) << "every reply was taken";

    // A null channel is allowed and means that there are no replies to take. The store was emptied
    // by the first call, so the view stays at five lines.
    FeedConsoleView(view, store, nullptr);
    EXPECT_EQ(view.Lines().size(), 5u);
}

TEST(ConsoleStateJson, DescribesEveryWindowAndTheConsolesCounts) {
    ConsoleView view;
    AddOneOfEachLevel(view);
    ConsoleWindowStateMap states;

    // With no window state yet, the counts are those of the whole view, and windows is an empty
    // object, not null.
    json state = ConsoleStateJson(view, states, false);
    EXPECT_EQ(state["skinned"], false);
    EXPECT_EQ(state["lines"], 9);
    EXPECT_EQ(state["newest_time"], "10:00:00");
    EXPECT_EQ(state["windows"], json::object());
    EXPECT_EQ(state["counts"], (json{{"Errors", 1}, {"Warnings", 1}, {"Info", 1}, {"Debug", 1}, {"Commands", 5}}));

    ConsoleWindowState& console = states["Console"];
    // The mark covers ids 1 to 9, so of the ten lines this window counts just the warning added
    // below, while Console 2 still counts its five command lines.
    ClearConsoleWindow(view, console);
    states["Console 2"].show[1] = false;
    states["Console 2"].pill_rects[0] = {1, 2, 3, 4};
    view.AddLine(ConsoleLevel::Warning, "late", "10:00:05");

    state = ConsoleStateJson(view, states, true);
    EXPECT_EQ(state["newest_time"], "10:00:05");
    // Once there is a window named Console, the top-level counts are that window's, clear mark
    // included, and no longer those of the whole view.
    EXPECT_EQ(state["counts"], state["windows"]["Console"]["counts"]);
    EXPECT_EQ(state["counts"]["Warnings"], 1);
    EXPECT_EQ(state["counts"]["Commands"], 0);
    const json& copy = state["windows"]["Console 2"];
    EXPECT_EQ(copy["counts"]["Commands"], 5);
    EXPECT_EQ(copy["filters"]["Warnings"], false);
    EXPECT_EQ(copy["pills"]["Errors"], (json{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(copy["filter_field"], (json{0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(copy["follows"], true);
    // No frame was built for this window, so it has no shown rows yet, although its counts above
    // are up to date.
    EXPECT_EQ(copy["shown"], 0);

    // An empty view has no newest line to ask for a time, so the member is an empty string.
    EXPECT_EQ(ConsoleStateJson(ConsoleView{}, states, true)["newest_time"], "");
}

TEST(ConsoleWindowStates, AWindowFindsItsStateAgainByName) {
    // The states outlive the test, so it uses a name that the other tests here do not. A second
    // lookup must give the same object and not a copy, since a window changes its state through
    // the reference.
    ConsoleWindowState& first = ConsoleWindowStateFor("Console test copy");
    first.filter = "kept";
    EXPECT_EQ(&ConsoleWindowStateFor("Console test copy"), &first);
    EXPECT_EQ(ConsoleWindowStateFor("Console test copy").filter, "kept");
    EXPECT_TRUE(ConsoleWindowStates().contains("Console test copy"));
}

}  // namespace
