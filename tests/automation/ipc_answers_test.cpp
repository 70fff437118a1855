/*
 * Compares answers as whole strings, so key order, escaping and the place of a cut all count. The
 * failure replies are checked against IpcErrorAnswer, whose own form is fixed by literals just
 * before them. Request lines are then parsed, and each refusal must carry its reason.
 */
#include "automation/ipc_answers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

TEST(CutForAnswer, KeepsShortTextsAndNeverSplitsACharacter) {
    EXPECT_EQ(CutForAnswer("play", 64), "play");
    EXPECT_EQ(CutForAnswer(std::string(64, 'a'), 64), std::string(64, 'a'));
    // The limit includes the three dots: 65 bytes against 64 leave 61 letters plus "...".
    EXPECT_EQ(CutForAnswer(std::string(65, 'a'), 64), std::string(61, 'a') + "...");
    // "é" is two bytes; the cut at byte 5 would fall inside the third one.
    const std::string sixAccents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    EXPECT_EQ(CutForAnswer(sixAccents, 8), "\xC3\xA9\xC3\xA9...");
    // The dots come whole even when the limit is smaller than they are.
    EXPECT_EQ(CutForAnswer("abcdef", 2), "...");
}

TEST(IpcErrorAnswer, WritesKeysInOrderLeavesOutAnEmptyCommandAndMendsBadBytes) {
    EXPECT_EQ(IpcErrorAnswer("seek", "frame must be a number"),
              R"({"cmd":"seek","reason":"frame must be a number","status":"error"})");
    EXPECT_EQ(IpcErrorAnswer("", "bad"), R"({"reason":"bad","status":"error"})");
    // A lone FF byte is not UTF-8; it becomes U+FFFD, which keeps the answer valid JSON.
    EXPECT_EQ(IpcErrorAnswer("x\xFF", "r"), "{\"cmd\":\"x\xEF\xBF\xBD\",\"reason\":\"r\",\"status\":\"error\"}");
    const std::string longCommand(100, 'c');
    EXPECT_EQ(IpcUnknownCommandAnswer(longCommand),
              IpcErrorAnswer(longCommand, "unknown command: " + std::string(61, 'c') + "..."));
    // Only the error text is cut, to 240 bytes (237 letters and the dots); the "seek failed: "
    // prefix comes on top.
    EXPECT_EQ(CommandFailureReply("seek", std::string(300, 'e')),
              IpcErrorAnswer("seek", "seek failed: " + std::string(237, 'e') + "..."));
}

TEST(ParseIpcRequest, AcceptsACommandObjectAndRefusesEverythingElseWithItsReason) {
    nlohmann::json request;
    std::string command, refusal;
    ASSERT_TRUE(ParseIpcRequest(R"({"cmd":"seek","frame":12})", request, command, refusal));
    EXPECT_EQ(command, "seek");
    EXPECT_EQ(request["frame"], 12);
    EXPECT_TRUE(refusal.empty());

    struct Case {
        const char* line;
        const char* reason;
    };
    // A refusal is itself JSON, so quotes inside a reason carry backslashes. The first line has 7
    // bytes, hence an error at byte 8, its end.
    const Case refused[] = {
        {"{\"cmd\":", "invalid JSON at byte 8: a request is one JSON object per line, with a \\\"cmd\\\" string"},
        {"{\"cmd\":\"a\"} // note", "invalid JSON at byte"},
        {"[1,2]", "a request must be a JSON object with a \\\"cmd\\\" string"},
        {"{\"frame\":1}", "missing \\\"cmd\\\": a request must be a JSON object"},
        {"{\"cmd\":\"\"}", "\\\"cmd\\\" must be a non-empty string"},
        {"{\"cmd\":7}", "\\\"cmd\\\" must be a non-empty string"},
        // Found by the automation line fuzzer: the parser threw past the server thread.
        {"{\"cmd\":\"seek\",\"frame\":4444444444444440e522}", "a number in the request is too large"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(ParseIpcRequest(c.line, request, command, refusal)) << c.line;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.line << " -> " << refusal;
        EXPECT_EQ(refusal.rfind("{\"reason\":", 0), 0u) << refusal;
        // The accepted request left "seek" in command, so a refusal must clear it.
        EXPECT_TRUE(command.empty());
    }
}

}  // namespace
