/*
 * Checks the text side of the set-tool command: the JSON reply that echoes a tool text, and the
 * lookup from a tool name to a tool number and shape kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/paint/paint_tool_keys.h"

namespace {

TEST(SetToolCommand, TheAnswerStaysOneLineWhateverTheToolText) {
    // The last text ends in 0xff, a byte no UTF-8 text can hold; the reply must still come out as
    // JSON that parses.
    for (const std::string& text :
         {std::string("arrow"), std::string("a\nb\"c\\d"), std::string("\x01\x1f\x7f", 3), std::string("bad\xff", 4)}) {
        const std::string answer = SetToolAnswer(text);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
        for (char c : answer) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << answer;
        // With exceptions off, a malformed reply parses to a discarded value, which fails the
        // object check and prints the reply.
        const auto parsed = nlohmann::json::parse(answer, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << answer;
        EXPECT_EQ(parsed["cmd"], "set-tool");
        // Key order has to be checked on the raw text, since the parsed object sorts its keys;
        // rfind from position 0 matches only a prefix.
        EXPECT_EQ(answer.rfind(R"({"status":"ok","cmd":"set-tool","tool":)", 0), 0u) << "key order kept";
    }
    EXPECT_EQ(nlohmann::json::parse(SetToolAnswer("a\nb"))["tool"], "a\nb");
}

TEST(SetToolCommand, NamesPickToolsAndShapeKinds) {
    struct Case {
        const char* name;
        int32_t tool, shape;
    };
    // Matching is case-sensitive: "Brush" gets -1 for both numbers, just as the empty name does.
    for (const Case& c : std::vector<Case>{{"pen", 0, -1},
                                           {"brush", 0, -1},
                                           {"text", 1, -1},
                                           {"arrow", 2, -1},
                                           {"rect", 3, 0},
                                           {"square", 3, 0},
                                           {"circle", 3, 1},
                                           {"laser", 4, -1},
                                           {"eraser", 5, -1},
                                           {"eyedropper", 6, -1},
                                           {"Brush", -1, -1},
                                           {"", -1, -1}}) {
        const ToolChoice choice = ToolOfName(c.name);
        EXPECT_EQ(choice.tool, c.tool) << c.name;
        EXPECT_EQ(choice.shape_kind, c.shape) << c.name;
    }
}

}  // namespace
