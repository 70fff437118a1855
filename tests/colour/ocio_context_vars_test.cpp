// A row's OpenColorIO context variables: only names and single path parts
// reach the configuration, the first problem is reported, the rest is kept.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "colour/ocio_context_vars.h"

namespace {

using nlohmann::json;

TEST(OcioContextVars, ShotAndTaskThenTheRowsOwnVariablesSortedByName) {
    std::string error;
    // The row's own SHOT wins, giving sh020 and not sh010. Sorting is by byte value, which puts
    // "_x1" after the capitals.
    const OcioContextVars vars =
        MakeOcioContextVars("", "sh010", "comp", json{{"SHOT", "sh020"}, {"A", "x"}, {"_x1", "y"}}, &error);
    EXPECT_EQ(vars, (OcioContextVars{{"A", "x"}, {"SHOT", "sh020"}, {"TASK", "comp"}, {"_x1", "y"}}));
    EXPECT_EQ(error, "");
    // An empty shot or task just means there is no such variable, and a null context is accepted.
    // An empty variable in the row's own context is a problem, as the LUT case below shows.
    EXPECT_TRUE(MakeOcioContextVars("", "", "", nullptr, &error).empty());
    EXPECT_EQ(error, "");
}

TEST(OcioContextVars, BadVariablesAreLeftOutWithTheFirstProblem) {
    struct Case {
        std::string shot;
        std::string task;
        json context;
        OcioContextVars vars;
        std::string error;
    };
    // Each bad entry is dropped alone: a bad SHOT leaves TASK in place, and a context that is not
    // an object still leaves both. Names may not start with a digit, hold a dash or be 65
    // characters long, and for those the message does not repeat the name.
    const Case cases[] = {
        {"a/b", "comp", nullptr, {{"TASK", "comp"}}, "context variable SHOT has a path separator"},
        {"sh", "..", nullptr, {{"SHOT", "sh"}}, "context variable TASK is a relative folder"},
        {"sh", "", json{{"LUT", ""}}, {{"SHOT", "sh"}}, "context variable LUT is empty"},
        {"sh", "", json{{"LUT", "$HOME"}}, {{"SHOT", "sh"}}, "context variable LUT has a variable sign ($ or %)"},
        {"sh", "", json{{"2D", "a"}, {"A-B", "b"}}, {{"SHOT", "sh"}}, "a context variable's name is not a name"},
        {"sh", "", json{{std::string(65, 'N'), "a"}}, {{"SHOT", "sh"}}, "a context variable's name is not a name"},
        {"sh", "", json{{"N", 3}}, {{"SHOT", "sh"}}, "context variable N is not a string"},
        {"sh", "t", json::array({"a"}), {{"SHOT", "sh"}, {"TASK", "t"}}, "ocio_context is not an object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(MakeOcioContextVars(c.shot, "", c.task, c.context, &error), c.vars) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(OcioContextVars, AtMostSixteen) {
    json context = json::object();
    // Fifteen names, V10 to V24, plus SHOT and TASK make seventeen, one over the limit. Two-digit
    // numbers keep byte order equal to number order, so V24 is the one left out and V23 ends the
    // list.
    for (int i = 0; i < 15; ++i) context["V" + std::to_string(10 + i)] = "x";
    std::string error;
    const OcioContextVars vars = MakeOcioContextVars("sh", "", "comp", context, &error);
    ASSERT_EQ(vars.size(), 16u);
    EXPECT_EQ(vars.back(), (std::pair<std::string, std::string>{"V23", "x"}));
    EXPECT_EQ(error, "more than 16 context variables");

    OcioContextVars full = vars;
    std::string later;
    // Replacing a value does not lengthen the list, so the limit must be applied only to new
    // names.
    AddOcioContextVariable("SHOT", "sh2", true, &later, full);
    EXPECT_EQ(later, "") << "a known name is replaced in a full list";
    // Compares positions: the new value has to sit where the old one was, which keeps the list
    // sorted. A missing entry would give 16 and fail.
    EXPECT_EQ(std::find(full.begin(), full.end(), std::pair<std::string, std::string>{"SHOT", "sh2"}) - full.begin(),
              std::find(vars.begin(), vars.end(), std::pair<std::string, std::string>{"SHOT", "sh"}) - vars.begin());
}

}  // namespace
