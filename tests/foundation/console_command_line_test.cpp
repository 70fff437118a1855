/*
 * Drives a typed console line from text to queued request and checks what each stage leaves
 * behind. A line is parsed into a compact JSON request, may be held back by a confirmation
 * question, is echoed in the view, recorded in the history and passed to a send hook; replies come
 * back through the channel and are laid out as view lines. The confirmation list, the completion
 * names and one history live outside the fixtures, so tests that depend on them set them first. A
 * further group covers history filtering and the Up, Down and Tab keys.
 */
#include "foundation/console_command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/console_channel.h"
#include "foundation/console_store.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// Drops level, time and id so a test can compare the whole view with a plain list; a missing or
// surplus line then fails as well as a wrong one.
std::vector<std::string> TextsOf(const ConsoleView& view) {
    std::vector<std::string> texts;
    for (const ConsoleLine& line : view.Lines()) texts.push_back(line.text);
    return texts;
}

std::vector<ConsoleLevel> LevelsOf(const ConsoleView& view) {
    std::vector<ConsoleLevel> levels;
    for (const ConsoleLine& line : view.Lines()) levels.push_back(line.level);
    return levels;
}

// The commands that ask first as the player hands them down: some always,
// some only for requests that give a member, one without words (sent at once).
void OfferFixtureAskFirst() {
    // An entry is a command, the words that complete the question and an optional list of
    // conditions. Without conditions the command asks whatever its arguments; "preset_save" asks
    // when that member is given, and "action=start" when the member holds exactly that string. The
    // list is kept outside the console objects, so a test that depends on it has to set it itself.
    SetConsoleAskFirst({
        {"quit", {"closes the player"}},
        {"save-playlist", {"writes a playlist file"}},
        {"color-panel", {"saves the grade as a preset file", {"preset_save"}}},
        {"tracker-disconnect", {"forgets the site's stored secret", {"forget"}}},
        {"online-review", {"starts or ends the online review", {"action=start", "action=end"}}},
        {"status", {""}},
    });
}

// A console whose send hook queues into a channel, as the automation server's does.
struct ConsoleFixture {
    ConsoleView view;
    ConsoleHistory history;
    ConsoleConfirmation confirmation;
    IpcConsoleChannel channel;
    // Counts history_changed calls, so a test can tell a recorded line from one that was merely
    // echoed.
    int saves = 0;
    ConsoleHooks hooks;

    // The hooks hold a pointer to this fixture. A copy would still post into the channel of the
    // original and count there, so each test builds its own in place.
    ConsoleFixture() {
        OfferFixtureAskFirst();
        // The result of PostRequest is handed back because that is how a full queue reaches the
        // submitting code, which then reports the command as not sent.
        hooks.send = [this](const std::string& request) { return channel.PostRequest(request); };
        hooks.history_changed = [this] { ++saves; };
    }
    // The result tells whether there was anything to act on: blanks give false, but an empty line
    // that answers a pending question gives true.
    bool Submit(std::string_view line) { return SubmitConsoleInput(view, history, confirmation, hooks, line); }
    // Takes the requests out of the channel, so a second call returns just what was queued in
    // between. Tests use this to show that a later line sent nothing.
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        std::string request;
        while (channel.TakeRequest(request)) sent.push_back(request);
        return sent;
    }
};

// ---- Parsing ----------------------------------------------------------------------

TEST(ParseConsoleCommand, BuildsCompactRequestsFromWordsAndObjects) {
    // Each line is paired with the exact text that goes out. The request is dumped without spaces
    // and its members come in key order, as nlohmann::json keeps them sorted: an object typed with
    // "frame" before "cmd" still gives {"cmd":"seek","frame":3}. The "!" is taken off and survives
    // as the skip flag, while UTF-8 text passes through unescaped. 64 letters are the longest
    // command name accepted.
    struct Case {
        std::string line;
        std::string cmd;
        std::string request;
        bool skip;
    };
    const Case cases[] = {
        {"seek {\"frame\": 120}", "seek", R"({"cmd":"seek","frame":120})", false},
        {"status", "status", R"({"cmd":"status"})", false},
        {"  status  \r\n", "status", R"({"cmd":"status"})", false},
        {"seek{\"frame\":1}", "seek", R"({"cmd":"seek","frame":1})", false},
        {"set-fps\t{ }", "set-fps", R"({"cmd":"set-fps"})", false},
        {" { \"frame\" : 3 ,\n \"cmd\" : \"seek\" } ", "seek", R"({"cmd":"seek","frame":3})", false},
        {"!quit", "quit", R"({"cmd":"quit"})", true},
        {"!  {\"cmd\": \"quit\"}", "quit", R"({"cmd":"quit"})", true},
        {"chat-send {\"text\": \"caf\xC3\xA9\"}", "chat-send", "{\"cmd\":\"chat-send\",\"text\":\"caf\xC3\xA9\"}",
         false},
        {std::string(64, 'a'), std::string(64, 'a'), "{\"cmd\":\"" + std::string(64, 'a') + "\"}", false},
    };
    for (const Case& c : cases) {
        ParsedConsoleCommand parsed;
        // Starts out non-empty to show that a successful parse clears the message, so one string
        // can be reused for several lines.
        std::string error = "stale";
        ASSERT_EQ(ParseConsoleCommand(c.line, parsed, error), ConsoleParseOutcome::Request) << c.line << ": " << error;
        EXPECT_EQ(parsed.cmd, c.cmd) << c.line;
        EXPECT_EQ(parsed.request, c.request) << c.line;
        EXPECT_EQ(parsed.skip_confirmation, c.skip) << c.line;
        EXPECT_EQ(error, "") << c.line;
    }
}

// Messages are compared in full. Byte positions count from 1 at the opening brace, not from the
// start of the line: in {"frame": } the closing brace is byte 11. A number too large for a double,
// 1e400, is reported as invalid JSON at its last digit, and a // comment is refused like other
// stray text.
TEST(ParseConsoleCommand, RefusesWithAMessageThatSaysWhatToType) {
    // A rejected name is quoted in at most 64 bytes: 65 letters come back as 61 letters plus
    // "...". The quote that closes the name is the first character of this tail, which is why the
    // expected strings below leave it open.
    const std::string not_a_name_tail = "\" (a command is lower-case letters, digits and \"-\"; Tab lists them)";
    const std::string arguments = "the arguments are one JSON object, e.g. seek {\"frame\": 120}";
    struct Case {
        std::string line;
        std::string message;
    };
    // Length is checked on the line as typed: "seek " plus 8187 blanks is 8192 bytes and is
    // refused, although trimming would leave four letters. A "cmd" member beside a command word is
    // refused too, since the request would then have two names.
    const Case cases[] = {
        {"Seek", "not a command name: \"Seek" + not_a_name_tail},
        {std::string(65, 'a'), "not a command name: \"" + std::string(61, 'a') + "..." + not_a_name_tail},
        {"seek_frame", "not a command name: \"seek_frame" + not_a_name_tail},
        {"seek frame=120", arguments},
        {"seek [120]", arguments},
        {"seek {\"frame\": }", "invalid JSON at byte 11 of the arguments"},
        {"seek {\"frame\": 1} x", "invalid JSON at byte 14 of the arguments"},
        {"seek {\"frame\": 1e400}", "invalid JSON at byte 15 of the arguments"},
        {"{\"cmd\": \"status\" // c\n}", "invalid JSON at byte 18 of the arguments"},
        {"seek {\"cmd\": \"play\"}", "leave \"cmd\" out of the object: the command is the first word"},
        {"{\"frame\": 1}", "a request object needs a \"cmd\" string, e.g. {\"cmd\": \"status\"}"},
        {"{\"cmd\": \"\"}", "a request object needs a \"cmd\" string, e.g. {\"cmd\": \"status\"}"},
        {"{\"cmd\": 7}", "a request object needs a \"cmd\" string, e.g. {\"cmd\": \"status\"}"},
        {"!", "\"!\" alone sends nothing: !<command> sends the command without asking first"},
        {" ! \t", "\"!\" alone sends nothing: !<command> sends the command without asking first"},
        {"seek " + std::string(8187, ' '), "the line is longer than 8191 bytes"},
    };
    for (const Case& c : cases) {
        ParsedConsoleCommand parsed;
        std::string error;
        EXPECT_EQ(ParseConsoleCommand(c.line, parsed, error), ConsoleParseOutcome::Refused) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
    }
}

TEST(ParseConsoleCommand, BlankLinesAreEmptyAndTheLengthLimitIsInclusive) {
    ParsedConsoleCommand parsed;
    std::string error;
    // Blanks are an outcome of their own, neither a request nor an error, which lets the caller
    // pass over the line without a message.
    EXPECT_EQ(ParseConsoleCommand(" \t\r\n", parsed, error), ConsoleParseOutcome::Empty);
    // 6 letters and 8185 blanks make exactly 8191 bytes, the longest line still parsed.
    EXPECT_EQ(ParseConsoleCommand("status" + std::string(8185, ' '), parsed, error), ConsoleParseOutcome::Request);
}

// ---- Confirmation -------------------------------------------------------------------

TEST(ProcessConsoleInput, AsksBeforeTheCommandsHandedDownForTheRequestsTheyName) {
    OfferFixtureAskFirst();
    struct Case {
        std::string line;
        std::string what;  // empty: sent without asking
    };
    // A condition that names a member counts it as given unless it is null or false, so {"forget":
    // false} goes straight out. A condition with a value compares whole strings: "end" asks, while
    // "start-later" and the number 7 do not. Quit asks in both its forms, because what matters is
    // the command and not how it was typed.
    const Case cases[] = {
        {"quit", "closes the player"},
        {"{\"cmd\": \"quit\"}", "closes the player"},
        {"save-playlist {\"path\": \"a.qjl\"}", "writes a playlist file"},
        {"!quit", ""},
        {"export-status", ""},
        {"status", ""},
        {"color-panel {\"preset_save\": \"warm\"}", "saves the grade as a preset file"},
        {"color-panel {\"before_after\": true}", ""},
        {"color-panel {\"preset_save\": null}", ""},
        {"tracker-disconnect {\"forget\": true}", "forgets the site's stored secret"},
        {"tracker-disconnect {\"forget\": false}", ""},
        {"tracker-disconnect", ""},
        {"online-review {\"action\": \"end\"}", "starts or ends the online review"},
        {"online-review {\"action\": \"open\"}", ""},
        {"online-review {\"action\": 7}", ""},
        {"online-review {\"action\": \"start-later\"}", ""},
    };
    for (const Case& c : cases) {
        // A fresh confirmation for each case: with a question still pending, the next line would
        // be taken as its answer instead of as a command.
        ConsoleConfirmation confirmation;
        const ConsoleInputResult result = ProcessConsoleInput(confirmation, c.line);
        if (c.what.empty()) {
            EXPECT_EQ(result.kind, ConsoleInputKind::Send) << c.line;
            continue;
        }
        EXPECT_EQ(result.kind, ConsoleInputKind::AskFirst) << c.line;
        EXPECT_TRUE(confirmation.pending) << c.line;
        // The prompt is rebuilt from the command that was found and the words of its list entry,
        // so this one comparison covers both the cmd member and the wording.
        EXPECT_EQ(result.message, ConfirmationPrompt(result.cmd, c.what)) << c.line;
    }
}

TEST(ProcessConsoleInput, OnlyYOrYesSendsAPendingCommand) {
    OfferFixtureAskFirst();
    ConsoleConfirmation confirmation;
    ConsoleInputResult asked = ProcessConsoleInput(confirmation, "quit");
    EXPECT_EQ(asked.message,
              "quit closes the player. Send it? Type y to send, anything else to cancel "
              "(!quit sends it without asking).");

    // Blanks around the answer and its case do not matter. The request that goes out is the one
    // kept since the question, as the answer itself carries none.
    ConsoleInputResult sent = ProcessConsoleInput(confirmation, " Y ");
    EXPECT_EQ(sent.kind, ConsoleInputKind::Send);
    EXPECT_EQ(sent.request, R"({"cmd":"quit"})");
    EXPECT_FALSE(confirmation.pending);

    // Anything other than y or yes cancels, even a further command: "status" is used up as the
    // answer and is not run. Each round has to ask again first, because an answer ends the
    // question and empties the kept command name.
    for (const char* answer : {"yes please", "n", "", "status"}) {
        ProcessConsoleInput(confirmation, "save-playlist {\"path\": \"a.qjl\"}");
        ConsoleInputResult cancelled = ProcessConsoleInput(confirmation, answer);
        EXPECT_EQ(cancelled.kind, ConsoleInputKind::NotSent) << answer;
        EXPECT_EQ(cancelled.message, "save-playlist not sent") << answer;
        EXPECT_EQ(confirmation.cmd, "");
        EXPECT_FALSE(confirmation.pending);
    }
    ProcessConsoleInput(confirmation, "quit");
    EXPECT_EQ(ProcessConsoleInput(confirmation, "YES").kind, ConsoleInputKind::Send);

    // The bang form goes out without leaving a question behind, so an answer given afterwards
    // finds nothing to send, even when it is true.
    EXPECT_EQ(ProcessConsoleInput(confirmation, "!quit").kind, ConsoleInputKind::Send);
    EXPECT_EQ(AnswerConsoleConfirmation(confirmation, true).kind, ConsoleInputKind::Nothing);
}

// ---- Submitting, echo and the hand-off to the dispatcher ---------------------------------

TEST(SubmitConsoleInput, EchoesRecordsAndQueuesTheRequest) {
    ConsoleFixture console;
    // While no question is pending, a line of blanks is no input at all: no echo, no history entry
    // and a false result.
    EXPECT_FALSE(console.Submit("   "));
    EXPECT_TRUE(console.view.Lines().empty());

    EXPECT_TRUE(console.Submit("  seek {\"frame\": 120} "));
    // Echo and history hold the trimmed line with its inner spacing as typed, whereas the queue
    // gets the compact request.
    EXPECT_EQ(TextsOf(console.view), std::vector<std::string>{"> seek {\"frame\": 120}"});
    EXPECT_EQ(LevelsOf(console.view), std::vector<ConsoleLevel>{ConsoleLevel::Command});
    EXPECT_EQ(console.history.entries, std::vector<std::string>{"seek {\"frame\": 120}"});
    EXPECT_EQ(console.saves, 1);
    EXPECT_EQ(console.Sent(), std::vector<std::string>{R"({"cmd":"seek","frame":120})"});

    // A refused line is reported in the view as an input warning. Sent() above emptied the queue,
    // so an empty result below means that this line queued nothing.
    console.Submit("Seek");
    EXPECT_EQ(console.view.Lines().back().level, ConsoleLevel::InputWarning);
    EXPECT_TRUE(console.Sent().empty());
}

TEST(SubmitConsoleInput, AConfirmationAnswerIsEchoedButNotRecorded) {
    ConsoleFixture console;
    console.Submit("quit");
    EXPECT_EQ(console.view.Lines().back().level, ConsoleLevel::Notice);
    // Put on an entry, as if browsing had begun, so the check further down can show that answering
    // a question resets the cursor to -1.
    console.history.cursor = 0;

    EXPECT_TRUE(console.Submit(""));  // Enter on an empty line cancels
    EXPECT_EQ(
        TextsOf(console.view),
        (std::vector<std::string>{"> quit", ConfirmationPrompt("quit", "closes the player"), "> ", "quit not sent"}));
    // The answer reaches neither the history nor the save hook, so Up brings back commands and not
    // replies to questions. The count stays at the one save made for "quit".
    EXPECT_EQ(console.history.entries, std::vector<std::string>{"quit"});
    EXPECT_EQ(console.history.cursor, -1);
    EXPECT_EQ(console.saves, 1);
    EXPECT_TRUE(console.Sent().empty());

    // Typing the same command again asks again, but the history does not grow, since the line
    // equals its newest entry.
    console.Submit("quit");
    console.Submit("y");
    EXPECT_EQ(console.Sent(), std::vector<std::string>{R"({"cmd":"quit"})"});
    EXPECT_EQ(console.history.entries, std::vector<std::string>{"quit"});
}

TEST(SubmitConsoleInput, EchoHidesSecretValuesAndTheSettingsFileNeverHoldsThem) {
    // Each line carries the word hunter2 in the value to hide, so one search per destination shows
    // where the value ended up. A member name may merely contain a sensitive word, as
    // client_secret does, and the value under "code" is hidden too.
    const char* lines[] = {
        "tracker-connect {\"site\": \"k\", \"password\": \"hunter2\"}",
        "tracker-connect {\"site\": \"k\", \"passwd\": \"hunter2\"}",
        "tracker-connect {\"site\": \"k\", \"client_secret\": \"hunter2\"}",
        "session-join {\"token\": \"hunter2\"}",
        "session-join {\"code\": \"eyJhbGciOiJIUzI1NiJ9.hunter2\"}",
    };
    for (const char* line : lines) {
        // A new fixture per line keeps the echo at front() and the request at index 0.
        ConsoleFixture console;
        console.Submit(line);
        const std::string echo = console.view.Lines().front().text;
        EXPECT_EQ(echo.find("hunter2"), std::string::npos) << echo;
        // Checked besides the absence of the value: an echo that had lost its arguments altogether
        // would pass the line above.
        EXPECT_NE(echo.find("[redacted]"), std::string::npos) << echo;
        // Recallable during the run, never written out.
        EXPECT_EQ(console.history.entries.size(), 1u);
        EXPECT_EQ(ConsoleHistoryToJson(console.history).dump().find("hunter2"), std::string::npos) << line;
        // The request itself goes out whole: the dispatcher needs the value.
        EXPECT_NE(console.Sent().at(0).find("hunter2"), std::string::npos);
    }
}

TEST(SubmitConsoleInput, ReportsARequestTheQueueCannotTake) {
    ConsoleFixture console;
    // Nothing drains the channel here, so 64 requests fill it and the next one, play, is refused.
    for (int i = 0; i < 64; ++i) console.Submit("status");
    console.Submit("play");
    EXPECT_EQ(console.view.Lines().back().text, "play not sent: too many requests are waiting for the dispatcher");
    EXPECT_EQ(console.view.Lines().back().level, ConsoleLevel::InputWarning);

    // Calling an empty std::function would throw. A console without a send hook reports the
    // command as not sent instead, with the same words as for a full queue.
    console.hooks.send = nullptr;
    console.Submit("pause");
    EXPECT_EQ(console.view.Lines().back().text, "pause not sent: too many requests are waiting for the dispatcher");

    std::string request;
    int waiting = 0;
    while (console.channel.TakeRequest(request)) {
        EXPECT_EQ(request, R"({"cmd":"status"})");
        ++waiting;
    }
    EXPECT_EQ(waiting, 64) << "the refused requests were never queued";
}

TEST(IpcConsoleChannel, KeepsRequestsInOrderAndDropsTheOldestReplies) {
    IpcConsoleChannel channel;
    // Requests and replies overflow in different ways. A full request queue refuses the newcomer,
    // here number 64, so that its sender can say so; among the replies further down it is the
    // oldest that gives way.
    for (int i = 0; i < 65; ++i) EXPECT_EQ(channel.PostRequest(std::to_string(i)), i < 64);
    std::string text;
    ASSERT_TRUE(channel.TakeRequest(text));
    EXPECT_EQ(text, "0");
    // Taking one request freed one place, so the number refused before now fits.
    EXPECT_TRUE(channel.PostRequest("64"));

    // 300 replies into 256 places lose the first 44, numbers 0 to 43, so the oldest one left is
    // 44.
    for (int i = 0; i < 300; ++i) channel.PostReply(std::to_string(i));
    ASSERT_TRUE(channel.TakeReply(text));
    EXPECT_EQ(text, "44");
    // Starts at 1 for the reply taken just above. The call that ends the loop finds nothing and
    // leaves text alone, so it still holds the newest reply afterwards.
    int waiting = 1;
    while (channel.TakeReply(text)) ++waiting;
    EXPECT_EQ(waiting, 256);
    EXPECT_EQ(text, "299");
}

// ---- Replies ---------------------------------------------------------------------------

TEST(ShowDispatcherReply, ShowsRepliesIndentedWithTheirLevel) {
    ConsoleView view;
    ShowDispatcherReply(view, R"({"cmd":"foo","status":"error","reason":"unknown command: foo"})");
    // Members appear in key order, so reason comes before status although it arrived after it. The
    // level is decided once for the whole reply and given to each of its lines, braces included.
    EXPECT_EQ(TextsOf(view),
              (std::vector<std::string>{"{", "  \"cmd\": \"foo\",", "  \"reason\": \"unknown command: foo\",",
                                        "  \"status\": \"error\"", "}"}));
    for (const ConsoleLine& line : view.Lines()) EXPECT_EQ(line.level, ConsoleLevel::ReplyError);

    struct Case {
        const char* reply;
        ConsoleLevel level;
        std::size_t lines;
    };
    // The error level needs a top-level "status" that is the string "error". An object under
    // status, or an array that holds the word, stays an ordinary reply. Text that is not JSON is
    // shown as it came, split at its line break.
    const Case cases[] = {
        {R"({"status":"ok"})", ConsoleLevel::Reply, 3},
        {R"({"status":{"error":1}})", ConsoleLevel::Reply, 5},
        {R"(["error"])", ConsoleLevel::Reply, 3},
        {"not json\nsecond", ConsoleLevel::Reply, 2},
    };
    for (const Case& c : cases) {
        ConsoleView one;
        ShowDispatcherReply(one, c.reply);
        EXPECT_EQ(one.Lines().size(), c.lines) << c.reply;
        EXPECT_EQ(one.Lines().front().level, c.level) << c.reply;
    }
}

TEST(ShowDispatcherReply, ShortensALongReplyTo2000Lines) {
    json values = json::array();
    for (int i = 0; i < 2498; ++i) values.push_back(i);  // 2500 lines once indented
    ConsoleView view;
    ShowDispatcherReply(view, values.dump());
    ASSERT_EQ(view.Lines().size(), 2001u);
    EXPECT_EQ(view.Lines()[1999].text, "  1998,");
    EXPECT_EQ(view.Lines().back().text, "... 500 more lines of this reply not shown");
    EXPECT_EQ(view.Lines().back().time, view.Lines().front().time);
}

// ---- History -----------------------------------------------------------------------------

TEST(ConsoleHistory, SkipsImmediateRepeatsAndKeepsTheNewestHundred) {
    ConsoleHistory history;
    // A cursor left on an entry must not outlive an Add: positions shift once old entries are
    // dropped, so browsing starts again from -1.
    history.cursor = 3;
    history.Add(" play ");
    history.Add("play");
    history.Add("\t");
    history.Add("pause");
    history.Add("play");
    // A line is compared with its neighbour alone: the second play was skipped, the one after
    // pause counts. Trimming comes first, so " play " equals "play", and a lone tab adds nothing.
    EXPECT_EQ(history.entries, (std::vector<std::string>{"play", "pause", "play"}));
    EXPECT_EQ(history.cursor, -1);

    // Three entries and 101 more make 104. The oldest four go, which are the three above and frame
    // 0.
    for (int i = 0; i < 101; ++i) history.Add("seek {\"frame\": " + std::to_string(i) + "}");
    ASSERT_EQ(history.entries.size(), 100u);
    EXPECT_EQ(history.entries.front(), "seek {\"frame\": 1}");
}

TEST(IsStorableHistoryLine, KeepsSecretsControlBytesAndBangLinesOut) {
    struct Case {
        std::string text;
        bool storable;
    };
    // Sensitive words count anywhere in the line and in any case, so even a harmless note about a
    // TOKEN is left out. A tab passes, while the bytes 0x01 and 0x7F do not. Leaving out lines
    // that start with "!" means a recalled line from an earlier run cannot skip a question.
    // "chat-send " has ten bytes, so 2038 letters make 2048, the longest line accepted.
    const Case cases[] = {
        {"seek {\"frame\": 120}", true},
        {"chat-send {\"text\": \"a\tb\"}", true},
        {"tracker-connect {\"Password\": \"x\"}", false},
        {"say PASSWD", false},
        {"note about a TOKEN", false},
        {"secret", false},
        {"distrib-send {\"recipient\": \"a@b\"}", false},
        {"x eyJhbGciOiJIUzI1NiJ9", false},
        {"play t=abc", false},
        {"  !quit", false},
        {"chat-send {\"text\": \"a\x01\"}", false},
        {std::string("status\x7F"), false},
        {"chat-send " + std::string(2038, 'a'), true},
        {"chat-send " + std::string(2039, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStorableHistoryLine(c.text), c.storable) << c.text;
    EXPECT_TRUE(ContainsIgnoreCase("My ToKeN", "token"));
    EXPECT_FALSE(ContainsIgnoreCase("tok en", "token"));
}

TEST(LoadConsoleHistory, TakesTheNewestStorableTextsOnly) {
    json console = {
        {"history", {"play", 7, "play", "!quit", "pause", nullptr, "  ", "set-tool {\"password\": \"p\"}", "seek"}}};
    ConsoleHistory history;
    // Loading replaces what is there: the stale entry must be gone and the cursor back at -1
    // afterwards.
    history.entries = {"stale"};
    history.cursor = 0;
    LoadConsoleHistory(console, history);
    // Unusable entries are passed over before repeats are compared, so the two "play" on either
    // side of the 7 count as neighbours and become one.
    EXPECT_EQ(history.entries, (std::vector<std::string>{"play", "pause", "seek"}));
    EXPECT_EQ(history.cursor, -1);

    json many = json::array();
    for (int i = 0; i < 150; ++i) many.push_back("step-frame " + std::to_string(i));
    LoadConsoleHistory(json{{"history", many}}, history);
    ASSERT_EQ(history.entries.size(), 100u);
    // Of step-frame 0 to 149 the newest 100 stay, which makes 50 the first.
    EXPECT_EQ(history.entries.front(), "step-frame 50");

    // Settings of an unexpected shape empty the history instead of throwing: a number, an object
    // without the member, and a member of the wrong type. The first of them meets the 100 entries
    // loaded above.
    for (const json& odd : {json(3), json::object(), json{{"history", "play"}}}) {
        LoadConsoleHistory(odd, history);
        EXPECT_TRUE(history.entries.empty()) << odd.dump();
    }
}

TEST(ConsoleSettings, HistorySurvivesARoundTripThroughTheSettingsFile) {
    testsupport::TempDir folder;
    // A reference to the history that the settings functions use without being passed it. It
    // outlives this test, so the entries are assigned outright and not added to whatever an
    // earlier test left.
    ConsoleHistory& history = TheConsoleHistory();
    history.entries = {"status", "!quit", "session-join {\"token\": \"abc\"}", "seek {\"frame\": 12}"};

    json settings = {{"lock_in_out", true}};
    WriteConsoleSettings(settings);
    // Writing adds its own member to the object it is given. The bang line and the token line are
    // already missing here, before anything reaches the disk.
    EXPECT_EQ(settings["console"], (json{{"history", {"status", "seek {\"frame\": 12}"}}}));
    testsupport::WriteWholeFile(folder / "session_config.json", settings.dump(4));

    // Replaced so that the entries found after reading must have come from the file.
    history.entries = {"other"};
    ReadConsoleSettings(json::parse(testsupport::ReadWholeFile(folder / "session_config.json")));
    EXPECT_EQ(history.entries, (std::vector<std::string>{"status", "seek {\"frame\": 12}"}));

    ReadConsoleSettings(json{{"lock_in_out", true}});  // no member: the history stays
    EXPECT_EQ(history.entries.size(), 2u);
    ReadConsoleSettings(json{{"console", "garbage"}});  // wrong kind: nothing collected, nothing thrown
    EXPECT_TRUE(history.entries.empty());
}

// ---- Completion and the field's keys --------------------------------------------------

// Names as the player hands them down: unsorted, one twice, one empty.
const std::vector<std::string>& OfferedFixtureNames() {
    // The names are offered once, on the first call, and the result is held as a copy in this
    // static, so the tests below share one list even if other names are offered later.
    static const std::vector<std::string> names = [] {
        SetConsoleCompletionNames({"status", "play-version", "playlist-add", "set-gpu-yuv", "playlist-clear", "play",
                                   "seek", "playlist-move", "", "set-gpu-decode", "playlist-play", "save-playlist",
                                   "set-gpu-prores", "playlist-remove", "set-gpu-video-decode", "seek"});
        return ConsoleCompletionNames();
    }();
    return names;
}

TEST(CompleteConsoleCommand, CompletesTheCommandWord) {
    const std::vector<std::string>& names = OfferedFixtureNames();

    struct Case {
        std::string line;
        ConsoleCompletionKind kind;
        std::string replacement;
        std::string message;
    };
    // The replacement stands for the whole field. Several matches extend the word to their common
    // beginning, so set-gpu grows to set-gpu-, while play cannot grow because play is itself a
    // command. Blanks before the word or after "!" disappear when a match is found and are kept
    // when there is none. Once a blank follows the word, nothing is completed. Matching respects
    // case, so Play finds no command.
    const Case cases[] = {
        {"play", ConsoleCompletionKind::Several, "play",
         "7 commands: play play-version playlist-add playlist-clear playlist-move playlist-play playlist-remove"},
        {"!sav", ConsoleCompletionKind::Unique, "!save-playlist", ""},
        {"  ! \tsav", ConsoleCompletionKind::Unique, "!save-playlist", ""},
        {"  statu", ConsoleCompletionKind::Unique, "status", ""},
        {"set-gpu", ConsoleCompletionKind::Several, "set-gpu-",
         "4 commands: set-gpu-decode set-gpu-prores set-gpu-video-decode set-gpu-yuv"},
        {"seek {", ConsoleCompletionKind::NoCompletion, "seek {", ""},
        {"seek ", ConsoleCompletionKind::NoCompletion, "seek ", ""},
        {" xyz ", ConsoleCompletionKind::NoCompletion, " xyz ", ""},
        {" xyz", ConsoleCompletionKind::NoMatch, " xyz", "no command starts with \"xyz\""},
        {"Play", ConsoleCompletionKind::NoMatch, "Play", "no command starts with \"Play\""},
    };
    for (const Case& c : cases) {
        const ConsoleCompletion completion = CompleteConsoleCommand(c.line, names);
        EXPECT_EQ(completion.kind, c.kind) << c.line;
        EXPECT_EQ(completion.replacement, c.replacement) << c.line;
        EXPECT_EQ(CompletionMessage(completion, c.line), c.message) << c.line;
    }
}

TEST(CompleteConsoleCommand, AnEmptyLineListsEveryNameOnceInOrder) {
    // An empty prefix matches each of the names, so this shows the list as a whole: 16 offered,
    // less the empty one and the second seek, gives 14. They begin with p or s and so share no
    // common beginning.
    const ConsoleCompletion completion = CompleteConsoleCommand(" ", OfferedFixtureNames());
    EXPECT_EQ(completion.kind, ConsoleCompletionKind::Several);
    EXPECT_EQ(completion.replacement, "");
    EXPECT_EQ(CompletionMessage(completion, " "),
              "14 commands: play play-version playlist-add playlist-clear playlist-move playlist-play "
              "playlist-remove save-playlist seek set-gpu-decode set-gpu-prores set-gpu-video-decode set-gpu-yuv "
              "status");
}

TEST(ApplyConsoleFieldKey, UpAndDownBrowseTheHistoryAndRestoreTheDraft) {
    ConsoleView view;
    ConsoleHistory history;
    const auto& names = OfferedFixtureNames();
    // With no entries Up has nowhere to go, and the field is left alone.
    EXPECT_FALSE(ApplyConsoleFieldKey(ConsoleFieldKey::Up, "draft", history, names, view).new_text);

    history.entries = {"one", "two", "three"};
    struct Step {
        ConsoleFieldKey key;
        // An empty optional means that the key leaves the field as it is, which differs from
        // setting it to an empty text.
        std::optional<std::string> shown;
        int cursor;
    };
    // Up walks from the newest entry to the oldest and stops at 0. Down walks back, and one step
    // past the newest returns the draft with the cursor at -1.
    const Step steps[] = {
        {ConsoleFieldKey::Down, std::nullopt, -1}, {ConsoleFieldKey::Up, "three", 2},
        {ConsoleFieldKey::Up, "two", 1},           {ConsoleFieldKey::Up, "one", 0},
        {ConsoleFieldKey::Up, std::nullopt, 0},    {ConsoleFieldKey::Down, "two", 1},
        {ConsoleFieldKey::Down, "three", 2},       {ConsoleFieldKey::Down, "draft", -1},
        {ConsoleFieldKey::Down, std::nullopt, -1},
    };
    std::string field = "draft";
    for (const Step& step : steps) {
        const ConsoleFieldKeyOutcome outcome = ApplyConsoleFieldKey(step.key, field, history, names, view);
        EXPECT_EQ(outcome.new_text, step.shown);
        EXPECT_EQ(history.cursor, step.cursor);
        // Fed back as a real field would be. The draft therefore has to be remembered elsewhere:
        // at the Down that restores it, the field holds "three".
        if (outcome.new_text) field = *outcome.new_text;
    }
    EXPECT_TRUE(view.Lines().empty());

    history.entries = {std::string(8192, 'a')};  // does not fit the field: the field keeps its text
    EXPECT_FALSE(ApplyConsoleFieldKey(ConsoleFieldKey::Up, "x", history, names, view).new_text);
    // The cursor moves onto the entry all the same, although its text was not shown.
    EXPECT_EQ(history.cursor, 0);
}

TEST(ApplyConsoleFieldKey, TabCompletesAndShowsTheChoices) {
    ConsoleView view;
    ConsoleHistory history;
    const auto& names = OfferedFixtureNames();

    // A single match goes straight into the field, so there are no choices to list and the view
    // stays empty.
    ConsoleFieldKeyOutcome outcome = ApplyConsoleFieldKey(ConsoleFieldKey::Tab, "!sav", history, names, view);
    EXPECT_EQ(outcome.new_text, "!save-playlist");
    EXPECT_FALSE(outcome.scroll_to_newest);
    EXPECT_TRUE(view.Lines().empty());

    outcome = ApplyConsoleFieldKey(ConsoleFieldKey::Tab, "play", history, names, view);
    EXPECT_FALSE(outcome.new_text);  // already the common beginning
    // The choices were added below the newest line, so the caller is asked to scroll there.
    EXPECT_TRUE(outcome.scroll_to_newest);
    ASSERT_EQ(view.Lines().size(), 1u);
    EXPECT_EQ(view.Lines().back().level, ConsoleLevel::Notice);
    EXPECT_TRUE(view.Lines().back().text.starts_with("7 commands: play "));

    // Past the command word Tab has nothing to offer: no text, no scrolling, and the view keeps
    // the one notice from before.
    outcome = ApplyConsoleFieldKey(ConsoleFieldKey::Tab, "seek {", history, names, view);
    EXPECT_FALSE(outcome.new_text);
    EXPECT_FALSE(outcome.scroll_to_newest);
    EXPECT_EQ(view.Lines().size(), 1u);
}

}  // namespace
