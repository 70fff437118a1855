/*
 * Feeds single lines to the screen that tells HTTP traffic from automation commands. The first
 * test judges each line on a new screen; the second sends several lines through one screen,
 * because its verdict also depends on what came before.
 */
#include "automation/ipc_line_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The verdict of the first line a connection sends.
TEST(IpcLineScreen, TellsWebClientsFromCommandLinesInAnyCase) {
    struct Case {
        const char* line;
        int verdict;
    };
    // A request line needs a word, a blank, a target, another blank and a complete HTTP version at
    // the very end, in any case. Header names match up to the colon, so "hostname" is not "host".
    const Case cases[] = {
        {"GET / HTTP/1.1", IpcLineScreen::kRequestLine},
        {"get / http/1.1", IpcLineScreen::kRequestLine},
        {"PRI * HTTP/2.0", IpcLineScreen::kRequestLine},
        {"Options * HTTP/1.1", IpcLineScreen::kRequestLine},
        {"BREW /pot HTTP/1.1", IpcLineScreen::kRequestLine},  // any method word
        {"BREW /pot Http/1.1", IpcLineScreen::kRequestLine},
        {"Host: 127.0.0.1:5556", IpcLineScreen::kHeaderLine},
        {"ORIGIN: null", IpcLineScreen::kHeaderLine},
        {"content-length:12", IpcLineScreen::kHeaderLine},
        {"Sec-Fetch-Mode: cors", IpcLineScreen::kHeaderLine},
        {"Access-Control-Request-Method: POST", IpcLineScreen::kHeaderLine},
        {"accept-encoding: gzip", IpcLineScreen::kHeaderLine},
        {"sec-: x", IpcLineScreen::kPass},          // a prefix needs a name after it
        {"hostname: x", IpcLineScreen::kPass},      // the name must end at the colon
        {" GET / HTTP/1.1", IpcLineScreen::kPass},  // a blank first
        {"a HTTP/1.1", IpcLineScreen::kPass},       // one blank only
        {"x y HTTP/1.1a", IpcLineScreen::kPass},
        {"x y HTTP/", IpcLineScreen::kPass},
        {"GETTER", IpcLineScreen::kPass},
        {"{\"cmd\":\"GET \"}", IpcLineScreen::kPass},
        {"{\"cmd\":\"status\",\"host\":\"x\"}", IpcLineScreen::kPass},
    };
    for (const Case& c : cases) {
        // A refusal sticks to its screen, so sharing one would carry a verdict into later cases.
        IpcLineScreen screen;
        EXPECT_EQ(screen.Check(c.line), c.verdict) << c.line;
    }
}

TEST(IpcLineScreen, ScreensOnlyUntilTheFirstValidRequestAndStaysRefused) {
    IpcLineScreen script;
    // Text that is neither HTTP nor a valid request passes but does not end the screening.
    EXPECT_EQ(script.Check("not a request"), IpcLineScreen::kPass);
    EXPECT_FALSE(script.CommandSeen());
    EXPECT_EQ(script.Check("{\"cmd\":\"status\"}"), IpcLineScreen::kPass);
    EXPECT_TRUE(script.CommandSeen());
    // The same line is refused on a new screen; here a valid request came first.
    EXPECT_EQ(script.Check("GET / HTTP/1.1"), IpcLineScreen::kPass);

    IpcLineScreen browser;
    EXPECT_EQ(browser.Check("Host: x"), IpcLineScreen::kHeaderLine);
    // A valid command after a header line still gets the earlier verdict, so a command in an HTTP
    // body is not let through.
    EXPECT_EQ(browser.Check("{\"cmd\":\"status\"}"), IpcLineScreen::kHeaderLine);
}

}  // namespace
