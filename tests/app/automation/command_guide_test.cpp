// The user guide is written by hand: each name its page on scripts quotes is
// a command or an event the player has, and each request line any page shows
// is one the dispatcher takes, so a renamed command or member cannot leave
// the guide behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/command_list.h"
#include "app/automation/command_reference.h"
#include "foundation/console_command_line.h"
#include "tests/app/automation/declared_answer.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

// The `quoted` spans of a Markdown page, in order.
std::vector<std::string> QuotedSpans(const std::string& page) {
    std::vector<std::string> spans;
    const std::regex quoted("`([^`\n]+)`");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), quoted); it != std::sregex_iterator(); ++it)
        spans.push_back((*it)[1]);
    return spans;
}

using Commands = std::map<std::string, const CommandEntry*>;

// What a request line is wrong about, or "" when the dispatcher's argument
// check takes it (nothing is run).
std::string RequestProblem(const ParsedConsoleCommand& parsed, const Commands& commands) {
    const auto entry = commands.find(parsed.cmd);
    if (entry == commands.end()) return "no command is named " + parsed.cmd;
    const nlohmann::json request = nlohmann::json::parse(parsed.request);
    std::set<std::string> declared;
    for (const CommandMember& member : entry->second->members) declared.insert(member.name);
    for (const std::string& member : testsupport::MembersOf(request))
        if (declared.count(member) == 0) return parsed.cmd + " takes no member " + member;
    CommandArgs args;
    std::string refusal;
    try {
        if (CheckCommandMembers(*entry->second, request, args, refusal) != MemberCheck::Fine)
            return parsed.cmd + " refuses it: " + refusal;
    } catch (const nlohmann::json::exception& failure) {
        // A member read in the library's words: the dispatcher answers its failure as an error.
        return parsed.cmd + " refuses it: " + failure.what();
    }
    return "";
}

// What a quoted span of the scripts page is wrong about, or "" when it is
// right or is no command's name or line (a flag, a path, a JSON member).
std::string ScriptsPageProblem(const std::string& span, const Commands& commands, const std::set<std::string>& events) {
    static const std::regex name("[a-z][a-z0-9]*([-_][a-z0-9]+)*");
    static const std::regex family("([a-z][a-z0-9-]*-)\\*");
    std::smatch parts;
    if (std::regex_match(span, name))
        return commands.count(span) != 0 || events.count(span) != 0 ? "" : "no command or event is named " + span;
    if (std::regex_match(span, parts, family)) {
        const std::string prefix = parts[1];
        for (const std::string& event : events)
            if (event.rfind(prefix, 0) == 0) return "";
        return "no event begins with " + prefix;
    }
    if (span.find('{') == std::string::npos) return "";
    // A request line, whole or as the Console's command word and arguments.
    ParsedConsoleCommand parsed;
    std::string error;
    if (ParseConsoleCommand(span, parsed, error) != ConsoleParseOutcome::Request) return "not a request: " + error;
    return RequestProblem(parsed, commands);
}

// The other pages also quote programs, packages, folders and settings
// objects: only what reads as a request line with arguments is held there.
std::string OtherPageProblem(const std::string& span, const Commands& commands) {
    ParsedConsoleCommand parsed;
    std::string error;
    if (span.find('{') == std::string::npos || ParseConsoleCommand(span, parsed, error) != ConsoleParseOutcome::Request)
        return "";
    return RequestProblem(parsed, commands);
}

class AutomationGuide : public ::testing::Test {
protected:
    AutomationGuide() {
        for (const CommandEntry& entry : entries_) commands_[entry.name] = &entry;
        for (const EventReference& event : AutomationEventReference()) events_.insert(event.name);
    }
    std::string Problem(const std::string& span) const { return ScriptsPageProblem(span, commands_, events_); }
    std::string ElsewhereProblem(const std::string& span) const { return OtherPageProblem(span, commands_); }

    const std::vector<CommandEntry> entries_ = AutomationCommandEntries();
    Commands commands_;
    std::set<std::string> events_;
};

TEST_F(AutomationGuide, NamesOnlyCommandsThePlayerHasAndShowsOnlyLinesItTakes) {
    const std::string page =
        testsupport::ReadWholeFile(std::string(testsupport::kSourceDir) + "/docs/guide/automation.md");
    const std::vector<std::string> spans = QuotedSpans(page);
    ASSERT_FALSE(spans.empty());
    for (const std::string& span : spans) EXPECT_EQ(Problem(span), "") << "docs/guide/automation.md: `" << span << "`";
    for (const auto& file : std::filesystem::directory_iterator(std::string(testsupport::kSourceDir) + "/docs/guide")) {
        if (file.path().extension() != ".md" || file.path().filename() == "automation.md") continue;
        for (const std::string& span : QuotedSpans(testsupport::ReadWholeFile(file.path())))
            EXPECT_EQ(ElsewhereProblem(span), "") << file.path().filename() << ": `" << span << "`";
    }

    // A count of the commands would need the page edited with every new one.
    EXPECT_FALSE(std::regex_search(page, std::regex("\\b\\d+ commands"))) << "docs/guide/automation.md counts commands";
}

// The check itself, on the mistakes a hand-written page makes.
TEST_F(AutomationGuide, FindsTheMistakesOfAHandWrittenPage) {
    const struct {
        const char* span;
        bool wrong;
    } cases[] = {
        {"seek", false},
        {"frame_changed", false},
        {"tracker-*", false},
        {"--ipc-port", false},
        {R"("status")", false},
        {R"({"cmd":"seek","frame":30})", false},
        {R"(seek {"frame": 120})", false},
        {"seeek", true},                          // a misspelt name
        {"nothing-*", true},                      // a family of events that does not exist
        {R"({"cmd":"seeek","frame":30})", true},  // a misspelt command in a line
        {R"(seek {"frames": 120})", true},        // a member the command does not take
        {R"(seek {"frame": "thirty"})", true},    // a value it refuses
        {R"({"frame":30})", true},                // a line without its command
    };
    for (const auto& c : cases) EXPECT_EQ(Problem(c.span).empty(), !c.wrong) << c.span << ": " << Problem(c.span);
    // Elsewhere in the guide only request lines are held.
    EXPECT_EQ(ElsewhereProblem("xdg-open"), "");
    EXPECT_EQ(ElsewhereProblem(R"({"present": false})"), "");
    EXPECT_NE(ElsewhereProblem(R"(seek {"frames": 120})"), "");
}

}  // namespace
