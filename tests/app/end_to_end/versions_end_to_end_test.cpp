// Versions of shots on the real player under the test display: a pipeline
// script on 127.0.0.1 fills the version matrix and reads it back while media
// added to the playlist are filed by the profile's naming rules; the Version
// Board tab shows the shots and a click plays a version or asks the script
// for one that is not here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// A pipeline tool: sends the matrix, reads it back, then keeps listening for
// "media-request" until it hears one (or gives up after two minutes).
const char* const kPipelineScript = R"py(
import json, socket, sys, time
port, folder = int(sys.argv[1]), sys.argv[2]
request = json.load(open(folder + "/request.json"))
connection = socket.create_connection(("127.0.0.1", port), timeout=1)
pending = b""
events = []

def read_line(deadline):
    global pending
    while b"\n" not in pending:
        if time.time() > deadline:
            return None
        try:
            chunk = connection.recv(65536)
        except socket.timeout:
            continue
        if not chunk:
            return None
        pending += chunk
    line, pending = pending.split(b"\n", 1)
    return json.loads(line)

def ask(command):
    connection.sendall((json.dumps(command) + "\n").encode())
    deadline = time.time() + 60
    while True:
        message = read_line(deadline)
        if message is None or "event" not in message:
            return message
        events.append(message)

built = ask(request)
matrix = ask({"cmd": "get-matrix"})
json.dump({"built": built, "matrix": matrix}, open(folder + "/matrix.tmp", "w"))
import os
os.replace(folder + "/matrix.tmp", folder + "/matrix.json")
deadline = time.time() + 120
while not any(e.get("event") == "media-request" for e in events):
    message = read_line(deadline)
    if message is None:
        break
    if "event" in message:
        events.append(message)
asked = [e for e in events if e.get("event") == "media-request"]
json.dump(asked, open(folder + "/asked.tmp", "w"))
os.replace(folder + "/asked.tmp", folder + "/asked.json")
# The farm's copy arrives: a pipe is refused, the real file plays where it was asked for.
import shutil
refused = ask({"cmd": "media-ready", "version_id": "c1", "path": "/dev/null"})
os.makedirs(folder + "/not_a_sequence", exist_ok=True)
open(folder + "/not_a_sequence/readme.txt", "w").write("no pictures here")
refused_folder = ask({"cmd": "media-ready", "version_id": "c1", "path": folder + "/not_a_sequence"})
fetched = folder + "/fetched_sh020_anim_v001.mp4"
shutil.copy(folder + "/SQ.sh010.anim.v003.mp4", fetched)
ready = ask({"cmd": "media-ready", "version_id": "c1", "path": fetched})
json.dump({"refused": refused, "refused_folder": refused_folder, "ready": ready}, open(folder + "/ready.tmp", "w"))
os.replace(folder + "/ready.tmp", folder + "/ready.json")
)py";

// A pipeline tool that leaves and comes back: it fills the matrix, hears the
// player ask for a version, then reconnects as a new client and reads the
// matrix until the request it was asked is forgotten (or 20 s pass).
const char* const kReconnectingPipelineScript = R"py(
import json, socket, sys, time, os
port, folder = int(sys.argv[1]), sys.argv[2]

class Client:
    def __init__(self):
        self.connection = socket.create_connection(("127.0.0.1", port), timeout=1)
        self.pending = b""
        self.events = []
    def read_line(self, deadline):
        while b"\n" not in self.pending:
            if time.time() > deadline:
                return None
            try:
                chunk = self.connection.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return json.loads(line)
    def ask(self, command):
        self.connection.sendall((json.dumps(command) + "\n").encode())
        deadline = time.time() + 60
        while True:
            message = self.read_line(deadline)
            if message is None or "event" not in message:
                return message
            self.events.append(message)

def requested(matrix):
    return matrix["sequences"]["SQ"]["shots"]["sh020"]["departments"]["anim"]["versions"][0]["requested"]

first = Client()
first.ask(json.load(open(folder + "/request.json")))
open(folder + "/built", "w").write("")
deadline = time.time() + 60
while not any(e.get("event") == "media-request" for e in first.events) and time.time() < deadline:
    message = first.read_line(deadline)
    if message is None:
        break
    if "event" in message:
        first.events.append(message)
before = requested(first.ask({"cmd": "get-matrix"}))
first.connection.close()
time.sleep(0.5)
second = Client()
# Only a tracking command makes the new connection the pipeline in its place.
still = requested(second.ask({"cmd": "get-matrix"}))
second.ask(json.load(open(folder + "/request.json")))
after = True
deadline = time.time() + 20
while after and time.time() < deadline:
    after = requested(second.ask({"cmd": "get-matrix"}))
    time.sleep(0.1)
json.dump({"before": before, "still": still, "after": after}, open(folder + "/requests.tmp", "w"))
os.replace(folder + "/requests.tmp", folder + "/requests.json")
)py";

// Gives null when the file cannot be opened and a discarded value when its text is not JSON, since
// parsing runs without exceptions. The scripts write to a .tmp name and rename it, so a result
// file that exists is already complete.
json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return json();
    return json::parse(in, nullptr, false);
}

// Asks xdotool for the visible windows that have a name and keeps the first line. The answer is
// empty when the shell cannot be started or no window is found. It is asked anew for each pointer
// move, so no window id is kept between calls.
std::string WindowId() {
    const std::string command = "xdotool search --onlyvisible --name . 2>/dev/null | head -n1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    // The buffer is read only if fgets delivered a line; the loop below then strips the line end,
    // which would otherwise become part of the xdotool argument.
    std::string id = read ? buffer : "";
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

// Clicks the middle of an interface rectangle [left, top, right, bottom] of the player's window.
void ClickRect(const json& rect) {
    // The middle is the mean of opposite edges, cut to whole pixels: [100, 20, 181, 60] gives x
    // 140 and y 40. The move is made relative to the window, so the player's own coordinates need
    // no offset.
    const int x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    testsupport::RunProgram({"xdotool", "mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y)});
    // The press is a separate xdotool run after a pause, which gives the player time to notice the
    // pointer's new place before the button goes down.
    std::this_thread::sleep_for(150ms);
    testsupport::RunProgram({"xdotool", "click", "1"});
}

// The board's card `index` (classic order: department-major) scrolled into the
// short bottom dock, shots going down the themed board, then clicked.
void ClickBoardCard(PlayerProcess& player, std::size_t index) {
    // A card counts as reachable only while its middle lies above this height and more than 4
    // pixels below the bottom edge of the first header; otherwise the wheel is turned.
    constexpr double kDockBottom = 690.0;
    // The status is read again on each turn because scrolling moves the rectangles; a card's place
    // from an earlier turn must not be clicked. Twelve turns bound the search.
    for (int turn = 0; turn < 12; ++turn) {
        const json board = AskOk(player, {{"cmd", "status"}})["version_board_ui"];
        // The index must name a drawn card. A shot without the department has a null cell, and
        // reading a number out of that throws.
        const json card = board["cells"][index];
        const double top = board["headers"][0][3].get<double>();
        const double middle = (card[1].get<double>() + card[3].get<double>()) / 2.0;
        if (middle > top + 4.0 && middle < kDockBottom) {
            ClickRect(card);
            return;
        }
        const json head = board["headers"][0];
        // The pointer goes 8 pixels right of the header's left edge and 30 below its bottom, so
        // that the wheel turn lands on the board's cards and not on another panel.
        testsupport::RunProgram({"xdotool", "mousemove", "--window", WindowId(),
                                 std::to_string(static_cast<int>(head[0].get<double>()) + 8),
                                 std::to_string(static_cast<int>(top) + 30)});
        // Buttons 5 and 4 are the wheel turned down and up. With the header's bottom at 500, a
        // card whose middle is at 720 scrolls down, and one at 490, hidden under the header,
        // scrolls up.
        testsupport::RunProgram({"xdotool", "click", middle >= kDockBottom ? "5" : "4"});
        // Frames drawn after the turn let the next status report the scrolled places.
        testsupport::WaitForDrawnFrames(player, 3);
    }
    // This failure does not end the test: the caller goes on, and its next wait for the click's
    // effect runs into its own limit.
    ADD_FAILURE() << "card " << index << " never came into view";
}

// Gives the tests of this file a clip named after sh010, a readable picture for sh030, and helpers
// that run the pipeline script beside the player. The player itself is started by each test,
// because the naming rules and the neighbouring files have to be in place before that.
class VersionsEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("SQ.sh010.anim.v003.mp4");
        // The base set-up can skip or fail without ending this function, so the sample is made
        // only once the clip is known to be there.
        if (IsSkipped() || HasFatalFailure()) return;
        // The picture's name has no dots between its parts, so the studio pattern below does not
        // match it; in the tests that send it, the matrix names its shot.
        ASSERT_TRUE(testsupport::CopySharedSample("versions_blue_160x90.exr",
                                                  {"oiiotool", "--create", "160x90", "3", "--fill:color=0.2,0.5,0.8",
                                                   "160x90", "-o", testsupport::kSampleOut},
                                                  Media("sh030_anim_v001.exr")));
    }

    // The studio's own naming: sequence.shot.department.vNNN, groups in another order than the built-in rule's.
    void UseStudioNamingRules() {
        // On "SQ.sh010.anim.v003.mp4" the groups are 1 SQ, 2 sh010, 3 anim and 4 003, and the
        // second object says which is which. The pattern is not anchored at its end, so the
        // extension is left over. The tests call this before they start the player, and the
        // temporary stream closes the file at the end of the statement.
        std::ofstream(Profile() / "naming_rules.json")
            << R"j({"regex":"^([A-Za-z0-9]+)\\.([a-z0-9]+)\\.([a-z]+)\\.v([0-9]+)","groups":{"shot":2,"sequence":1,"department":3,"version":4}})j";
    }

    // The pipeline script, connected to the started player, with a matrix
    // where sh010's anim has a v004 ("c1") that is not here; it answers the
    // first request for it.
    std::jthread StartPipelineKnowingV004() {
        // The v004 entry has an id but no path and is marked unavailable, so playing it has to go
        // through a request. The id "c1" is also the one the script puts in its media-ready
        // answers, so the two must stay the same.
        const json request = {
            {"cmd", "build-matrix"},
            {"sequence", "SQ"},
            {"shots",
             {{{"name", "sh010"},
               {"departments", {{"anim", {{{"version", "v004"}, {"version_id", "c1"}, {"available", false}}}}}}}}}};
        // Both files are written and closed before the thread starts, because the script opens
        // request.json before it even connects.
        std::ofstream(dir_ / "request.json") << request.dump();
        std::ofstream(dir_ / "pipeline.py") << kPipelineScript;
        // The thread uses the fixture's port and folder. A jthread joins when it is destroyed, so
        // a test that ends early still waits for the script. The tests declare it after the
        // player, which means it is joined while the player is still alive to answer.
        return std::jthread([this] {
            testsupport::RunProgram(
                {"python3", (dir_ / "pipeline.py").string(), std::to_string(port_), dir_.Path().string()});
        });
    }

    // The script heard the request for B, answered it, and B plays the fetched file.
    void ExpectTheFetchedVersionOnB(PlayerProcess& player, std::jthread& pipeline) {
        // ready.json is the last file the script writes, so once it exists asked.json is there too
        // and the join below returns soon.
        const bool ready = testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "ready.json"); }, 60s);
        EXPECT_TRUE(ready) << player.Log();
        // Returning here leaves the thread to be joined by its owner's destructor.
        if (!ready) return;
        pipeline.join();
        // The script collects the media-request events it heard; the first one must name the track
        // the test stepped or clicked for.
        EXPECT_EQ(ReadJsonFile(dir_ / "asked.json")[0].value("track", ""), "B");
        // The whole answer is compared, so a version that is accepted but not played, or played on
        // A, fails as well.
        EXPECT_EQ(ReadJsonFile(dir_ / "ready.json")["ready"],
                  json::parse(R"({"cmd":"media-ready","status":"ok","played":true,"track":"B"})"));
        // The script uses this one file name whichever version was asked for. Here "c1" is sh010's
        // v004, although the name says sh020, so the check is on the path and not on a version
        // read from it.
        const std::string fetched = (dir_ / "fetched_sh020_anim_v001.mp4").string();
        // The answer to media-ready can come before B has changed over, so the path is polled.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                return AskOk(player, {{"cmd", "status"}}).value("/track_b/path"_json_pointer, "") == fetched;
            },
            30s))
            << player.Log();
    }

    // Clicks the board's tab once the first ticks (which keep the Timeline tab
    // chosen) are over, and waits for its `cells` cells; `status` is the last answer.
    bool OpenVersionBoard(PlayerProcess& player, std::size_t cells, json& status) {
        // Two conditions have to hold together: the tab has a rectangle to click, and more than 60
        // frames are drawn. An earlier click could be undone while the Timeline tab is still being
        // chosen.
        const bool tab = testsupport::WaitFor(
            [&] {
                status = AskOk(player, {{"cmd", "status"}});
                return status["version_board_tab"].is_array() && status["redraw"]["frames"].get<int64_t>() > 60;
            },
            60s);
        // No failure is recorded here; the callers assert on the result.
        if (!tab) return false;
        ClickRect(status["version_board_tab"]);
        // The cell count includes the empty places, since a shot without a department still takes
        // a null cell. It is shots times departments: 3 shots and 2 departments make 6.
        const bool drawn = testsupport::WaitFor(
            [&] {
                status = AskOk(player, {{"cmd", "status"}});
                return status["version_board_ui"].is_object() && status["version_board_ui"]["cells"].size() == cells;
            },
            30s);
        // The last status goes into the failure, because the caller's assertion would only say
        // that the result was false.
        if (!drawn) ADD_FAILURE() << status.dump();
        return drawn;
    }
};

// The player opens sh010 by itself and the script adds the rest, so the matrix is checked as a
// merge of both sources. The board is then used in two ways: a click on sh020, which is not here,
// sends the script through two refused answers and one accepted one, and a click on sh030 plays a
// row that already exists.
TEST_F(VersionsEndToEnd, PipelineFillsTheMatrixAndTheBoardPlaysOrAsksByAClick) {
    UseStudioNamingRules();
    // The shots cover one case each: sh020 is only known by id, sh030 has a readable picture for
    // anim and a missing comp, and sh040 points at a web address, which has to be skipped without
    // failing the request.
    const json request = {
        {"cmd", "build-matrix"},
        {"sequence", "SQ"},
        {"shots",
         {{{"name", "sh020"},
           {"id", "shot-20"},
           {"departments", {{"anim", {{{"version", "v001"}, {"version_id", "c1"}, {"available", false}}}}}}},
          {{"name", "sh030"},
           {"departments",
            {{"anim", {{"version", "v001"}, {"version_id", "l1"}, {"path", Media("sh030_anim_v001.exr")}}},
             {"comp", {{"version", "v002"}, {"version_id", "c3"}, {"available", false}}}}}},
          {{"name", "sh040"},
           {"departments", {{"comp", {{{"version", "v002"}, {"path", "http://example.com/sh040.mov"}}}}}}}}}};
    std::ofstream(dir_ / "request.json") << request.dump();

    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    // The matrix compared below also holds sh010, which comes from this row and not from the
    // script, so the row has to be on screen before the script connects.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"] == 0;
        },
        60s));

    std::ofstream(dir_ / "pipeline.py") << kPipelineScript;
    std::jthread pipeline([&] {
        testsupport::RunProgram(
            {"python3", (dir_ / "pipeline.py").string(), std::to_string(port_), dir_.Path().string()});
    });
    // matrix.json appears once the script has both answers, to build-matrix and to get-matrix; the
    // script then stays connected and listens for the click's request.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "matrix.json"); }, 90s))
        << player.Log();
    const json got = ReadJsonFile(dir_ / "matrix.json");
    // The status is ok although one version was refused: the refusal is reported by path and
    // reason, and the other shots are still built.
    EXPECT_EQ(got["built"], json::parse(R"({"status":"ok","cmd":"build-matrix","skipped":[
        {"path":"http://example.com/sh040.mov","reason":"a web address is not a media file"}]})"));
    // Spells out the full form in which the matrix reports a version, so that the comparison also
    // covers the fields the request never sent, such as a status of 0 and requested being false.
    const auto version = [](const std::string& name, const std::string& id, const std::string& path, bool available) {
        return json{{"name", name},           {"id", id},          {"path", path}, {"status", 0},
                    {"available", available}, {"requested", false}};
    };
    // A department without an id reports an empty one, and its active version is the index 0.
    const auto department = [](const json& versions) {
        return json{{"id", ""}, {"active_version", 0}, {"versions", versions}};
    };
    // The sequences are compared whole, so anything extra fails. sh040 is absent because its only
    // version was skipped, and sh020 keeps the id "shot-20" while the others report an empty one.
    const json expected = {
        {"SQ",
         {{"id", ""},
          {"shots",
           {{"sh010",
             {{"id", ""},
              {"departments",
               {{"anim", department(json::array({version("v003", "", Media("SQ.sh010.anim.v003.mp4"), true)}))}}}}},
            {"sh020",
             {{"id", "shot-20"},
              {"departments", {{"anim", department(json::array({version("v001", "c1", "", false)}))}}}}},
            {"sh030",
             {{"id", ""},
              {"departments",
               {{"anim", department(json::array({version("v001", "l1", Media("sh030_anim_v001.exr"), true)}))},
                {"comp", department(json::array({version("v002", "c3", "", false)}))}}}}}}}}}};
    EXPECT_EQ(got["matrix"]["sequences"], expected) << got.dump(2);
    // The matrix names the pattern in force. It is the one from naming_rules.json with the JSON
    // escapes undone, which shows that the studio's file was taken.
    EXPECT_EQ(got["matrix"]["naming_regex"], R"(^([A-Za-z0-9]+)\.([a-z0-9]+)\.([a-z]+)\.v([0-9]+))");

    // The board's tab, then its cells: sh010 and sh030 (they play rows), then sh020; by anim, then comp.
    json status;
    // The cells run through the shots of one department before the next: 0 to 2 are anim of sh010,
    // sh030 and sh020, and 3 to 5 are comp in the same order.
    ASSERT_TRUE(OpenVersionBoard(player, 6, status));
    const json cells = status["version_board_ui"]["cells"];
    EXPECT_TRUE(cells[3].is_null());  // sh010 has no comp
    // No card stays "Loading...": with no thumbnail coming, sh030's readable
    // picture is read for its card; the versions not here say so.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // The pictures may not be reported yet, so an empty list is taken in their place and
            // fails the size check instead of throwing. Index 1 is sh030, whose picture has to be
            // read from the file; index 0 is sh010, which must at least have left "Loading...".
            status = AskOk(player, {{"cmd", "status"}});
            const json pictures = status["version_board_ui"].value("pictures", json::array());
            return pictures.size() == 6 && pictures[1] == "picture" && pictures[0] != "Loading...";
        },
        30s))
        << status["version_board_ui"].dump();
    // Index 2 is anim of sh020, which has no file; its card has to say so and not wait for a
    // picture.
    EXPECT_EQ(status["version_board_ui"]["pictures"][2], "Not here");
    // With DOVRANE_KEEP_SCREENS naming a folder, the board is kept there to be looked at.
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS")) {
        // The kept picture is one frame of the whole display without the pointer, taken after
        // three more drawn frames so that it shows the board as last reported.
        testsupport::WaitForDrawnFrames(player, 3);
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                                 std::getenv("DISPLAY"), "-frames:v", "1",
                                 (std::filesystem::path(keep) / "version_board.png").string()});
    }
    ClickBoardCard(player, 2);  // anim of sh020: not here
    // The click leads to a media-request event, and the script writes ready.json only after all
    // three of its media-ready answers, so this one wait covers the whole exchange.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "ready.json"); }, 60s))
        << player.Log();
    pipeline.join();
    const json answers = ReadJsonFile(dir_ / "ready.json");
    // A device file is refused first, then a folder that holds only a text file. Both refusals
    // come before the good answer, so they also show that a refusal does not use up the request.
    EXPECT_EQ(answers["refused"]["status"], "error") << answers.dump();
    EXPECT_EQ(answers["refused_folder"]["reason"], "not a regular file or a folder of a picture sequence")
        << answers.dump();
    // The board's click asks for track A, and the answer plays there.
    EXPECT_EQ(answers["ready"], json::parse(R"({"cmd":"media-ready","status":"ok","played":true,"track":"A"})"));
    // The fetched version plays on track A in a row of its own, and the board knows it is here.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json now = AskOk(player, {{"cmd", "status"}});
            // Row 0 is the opened clip and row 1 is sh030's picture, so the fetched file comes as
            // row 2.
            return now["playback"]["currentPlaylistIdx"] == 2;
        },
        30s))
        << player.Log();
    const json board = AskOk(player, {{"cmd", "get-matrix"}});
    // The entry that had an id and no path now carries the fetched file's path, under the same
    // shot and version.
    EXPECT_EQ(board["sequences"]["SQ"]["shots"]["sh020"]["departments"]["anim"]["versions"][0]["path"],
              (dir_ / "fetched_sh020_anim_v001.mp4").string());
    // The list is compared whole: one click must send one request and not several, with the ids
    // the script gave and an empty x_tracking, as none was sent.
    EXPECT_EQ(ReadJsonFile(dir_ / "asked.json"), json::parse(R"([{"event":"media-request","sequence":"SQ",
        "shot":"sh020","department":"anim","version":"v001","version_id":"c1","track":"A","x_tracking":{}}])"));
    EXPECT_NE(player.Log().find("[Versions] sh020 v001 asked of the pipeline, for track A"), std::string::npos);

    // This version has a row already, so the click has to go back to row 1 and not add another.
    ClickBoardCard(player, 1);  // anim of sh030: in the playlist, plays by a click
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"] == 1;
        },
        30s));
    AskOk(player, {{"cmd", "quit"}});
    // An optional without a value is not equal to 0, so a player that gives no exit code within
    // the limit fails here just as one that ends with an error does.
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// Stepping track B to a version that is not here asks the pipeline for B;
// its answer, while B still shows what it showed, plays the fetched file on B.
TEST_F(VersionsEndToEnd, AVersionAskedForTrackBPlaysOnTrackBWhenItArrives) {
    UseStudioNamingRules();
    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    std::jthread pipeline = StartPipelineKnowingV004();
    // The script has sent v004 by the time this file exists; stepping B earlier would find no next
    // version to ask for.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "matrix.json"); }, 90s))
        << player.Log();
    // B gets the same clip as A, so it stands on v003 and v004 is its next version.
    AskOk(player, {{"cmd", "set-track-b"}, {"path", Media("SQ.sh010.anim.v003.mp4")}});
    json track_b;
    // The step is counted from B's version, so B has to report v003 before it is stepped.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            track_b = AskOk(player, {{"cmd", "status"}}).value("track_b", json::object());
            return track_b.value("version", "") == "v003";
        },
        30s))
        << track_b.dump() << "\n"
        << player.Log();
    // Next after v003 is v004, which has no file, so the answer says that it was requested and B
    // keeps its clip for now.
    const json stepped = AskOk(player, {{"cmd", "cycle-b"}, {"direction", "next"}});
    EXPECT_TRUE(stepped.value("requested", false)) << stepped.dump();

    ExpectTheFetchedVersionOnB(player, pipeline);
    // Row 0 is still the chosen one: the fetched file went to B alone.
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"], 0) << "track A stays";
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The mouse moved onto the middle of `rect` (window pixels) and clicked there
// once the player has drawn the pointer's new place.
void ClickRectWhenDrawn(PlayerProcess& player, const json& rect) {
    const int x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    testsupport::RunProgram({"xdotool", "mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y)});
    // Unlike ClickRect, which pauses for a fixed time, this waits until two more frames are drawn,
    // so a slow display does not make the press arrive before the player knows where the pointer
    // is.
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "click", "1"});
}

// B's label menu offers the shot's version that is not here; choosing it asks
// the pipeline for it for B, and its answer plays the fetched file on B.
TEST_F(VersionsEndToEnd, BsLabelMenuAsksThePipelineForAVersionThatIsNotHere) {
    UseStudioNamingRules();
    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    std::jthread pipeline = StartPipelineKnowingV004();
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "matrix.json"); }, 90s))
        << player.Log();
    // The test works on a paused picture, so playback does not run on while the labels and the
    // menu are being looked for.
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "set-track-b"}, {"path", Media("SQ.sh010.anim.v003.mp4")}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // The JSON pointer with a default gives an empty string while there is no track B in
            // the status, so the poll goes on instead of throwing.
            return AskOk(player, {{"cmd", "status"}}).value("/track_b/version"_json_pointer, "") == "v003";
        },
        30s))
        << player.Log();
    // B's label can only be clicked while it is drawn, so comparing is switched on, the wipe view
    // is chosen and the labels are set to stay on screen.
    AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
    // Reads the status afresh on each call and returns B's label as it is now, with its rectangle,
    // whether it can be clicked, and its menu while that is open.
    const auto label_b = [&] {
        const json status = AskOk(player, {{"cmd", "status"}});
        for (const json& label : status["viewport"]["ab_labels"])
            if (label.value("track", "") == "B") return label;
        // An empty object and not null: value() on null throws, while on an empty object it gives
        // the caller's default.
        return json::object();
    };
    json label;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (label = label_b()).value("interactive", false); }, 30s))
        << AskOk(player, {{"cmd", "status"}})["viewport"].dump() << "\n"
        << player.Log();
    // Stays null until a fitting item is seen, which is what the lambda's result rests on. The
    // copy keeps the item's rectangle for the click further down.
    json entry;
    const auto asking_entry = [&] {
        // A label without an open menu gives no array here, so the answer is simply false and the
        // outer wait clicks again.
        const json menu = label_b()["menu"];
        if (!menu.is_array()) return false;
        for (const json& item : menu)
            if (item.value("action", "") == "ask_pipeline_for_b" && item.value("enabled", false)) entry = item;
        return entry.is_object();
    };
    // The label is clicked again only while its menu is shut (a click on the
    // open menu's label would shut it), and only after the player's frames
    // since the last click show it lost.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            if (!label_b()["menu"].is_array()) ClickRectWhenDrawn(player, label_b()["rect"]);
            return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, asking_entry);
        },
        60s))
        << label_b().dump();
    // The entry was chosen by its action, so its text is checked separately to name the version
    // that is not here.
    EXPECT_NE(entry.value("label", "").find("v004"), std::string::npos) << entry.dump();
    // Choosing the item sends the request to the script, which is still listening for its first
    // one.
    ClickRectWhenDrawn(player, entry["rect"]);

    ExpectTheFetchedVersionOnB(player, pipeline);
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A version lying beside the clip, in no row, is offered on B's menu and
// goes on B from its file.
TEST_F(VersionsEndToEnd, BsLabelMenuLoadsAVersionLyingBesideTheClip) {
    // The studio rules are not written in this test, so the built-in rule has to read these names.
    // Only v001 is opened; v002 is known to the player from the folder alone.
    std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media("sq1_sh2_comp_v001.mp4"));
    std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media("sq1_sh2_comp_v002.mp4"));
    PlayerProcess player(dir_.Path(), {Media("sq1_sh2_comp_v001.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    // B starts on the same v001 as A, so a later change to v002 can only come from the menu.
    AskOk(player, {{"cmd", "set-track-b"}, {"path", Media("sq1_sh2_comp_v001.mp4")}});
    AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
    // Looks up B's label the way the test above does, from a fresh status each time, with an empty
    // object when it is not drawn.
    const auto label_b = [&] {
        const json status = AskOk(player, {{"cmd", "status"}});
        for (const json& label : status["viewport"]["ab_labels"])
            if (label.value("track", "") == "B") return label;
        return json::object();
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return label_b().value("interactive", false); }, 30s)) << player.Log();
    json entry;
    // The item is found by the version in its text and not by its action, so that the action can
    // be checked afterwards.
    const auto loading_entry = [&] {
        const json menu = label_b()["menu"];
        if (!menu.is_array()) return false;
        for (const json& item : menu)
            if (item.value("label", "").find("v002") != std::string::npos) entry = item;
        return entry.is_object();
    };
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // As in the test above, the label is clicked only while its menu is shut, and then
            // given a number of frames to show the item before another try.
            if (!label_b()["menu"].is_array()) ClickRectWhenDrawn(player, label_b()["rect"]);
            return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, loading_entry);
        },
        60s))
        << label_b().dump();
    // This action loads from a path, in contrast to the one that asks the pipeline; no script runs
    // in this test, so a request would never be answered.
    EXPECT_EQ(entry.value("action", ""), "load_path_on_b") << entry.dump();
    EXPECT_TRUE(entry.value("enabled", false)) << entry.dump();
    ClickRectWhenDrawn(player, entry["rect"]);
    // The path has to become that of v002, the file that was in no row.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}}).value("/track_b/path"_json_pointer, "") ==
                   Media("sq1_sh2_comp_v002.mp4");
        },
        30s))
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The Essential toolbar's compare menu offers, under Other Version, the
// version lying beside the clip in no row, and choosing it puts it on B.
// The menu reports no item places, so its words are read off the screen;
// the small version name reads as "v002", "vo02" or "vO02".
TEST_F(VersionsEndToEnd, TheEssentialCompareMenuLoadsAVersionLyingBesideTheClip) {
    // Another sequence and shot name under the built-in rule, with v001 opened and v002 only lying
    // beside it.
    std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media("sq3_sh4_comp_v001.mp4"));
    std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media("sq3_sh4_comp_v002.mp4"));
    PlayerProcess player(dir_.Path(), {Media("sq3_sh4_comp_v001.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    AskOk(player, {{"cmd", "set-track-b"}, {"path", Media("sq3_sh4_comp_v001.mp4")}});
    AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    // The toolbar's report is null until the Essential level's first frame draws it.
    const auto toolbar = [&] {
        // The pointer gives null when the toolbar is not in the status at all; the line below
        // turns this, and a toolbar reported as null, into an empty object that can be asked with
        // defaults.
        const json bar =
            AskOk(player, {{"cmd", "status"}}).value("/ui_level_ui/essential/toolbar"_json_pointer, json());
        return bar.is_object() ? bar : json::object();
    };
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json bar = toolbar();
            // The open state is asked before the click, so that an attempt whose menu came late is
            // not followed by a second press on its button.
            if (bar.value("/menus_open/compare"_json_pointer, false)) return true;
            if (bar["compare_menu"].is_array()) ClickRectWhenDrawn(player, bar["compare_menu"]);
            return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, [&] {
                return toolbar().value("/menus_open/compare"_json_pointer, false);
            });
        },
        60s))
        << toolbar().dump();
    // Found by reading the screen, so this is a place on the display and not in the window; the
    // moves below therefore leave out the window argument.
    std::optional<std::pair<int, int>> other;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return (other = testsupport::FindWordOnScreen(dir_.Path(), "Other", testsupport::WindowPart(1280, 720)))
                .has_value();
        },
        30s));
    // Pointing at the item is enough to open its submenu; no button is pressed here.
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(other->first), std::to_string(other->second)});
    testsupport::WaitForDrawnFrames(player, 2);
    // The submenu opens on the same row, right of the menu.
    std::optional<testsupport::ScreenWord> version;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const testsupport::Box whole = testsupport::WindowPart(1280, 720);
            // The strip searched starts 60 pixels right of the word and reaches the window's right
            // edge, 32 high around the word's height. With the window at 0 and 1280 wide and the
            // word at 400, 300, it begins at 460, 284 and is 820 wide.
            const testsupport::Box row{other->first + 60, other->second - 16, whole.x + whole.w - other->first - 60,
                                       32};
            // Four characters that begin with v and end in 02 accept the known misreadings of the
            // middle zeros and still refuse v001. If several words fit, the last one read is kept.
            for (const testsupport::ScreenWord& word : testsupport::ReadScreenWords(dir_.Path(), row))
                if (word.text.size() == 4 && (word.text[0] == 'v' || word.text[0] == 'V') && word.text.ends_with("02"))
                    version = word;
            return version.has_value();
        },
        30s))
        << testsupport::ReadScreenText(dir_.Path(), {0, other->second - 16, 1280, 32});
    // The pointer takes the version's x but keeps the height of "Other", so it travels level along
    // the row into the submenu and does not cross other items of the menu on its way.
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(version->x), std::to_string(other->second)});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "click", "1"});
    // The menu's own state is not checked again; B showing the file of v002 proves that the right
    // item was hit.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}}).value("/track_b/path"_json_pointer, "") ==
                   Media("sq3_sh4_comp_v002.mp4");
        },
        30s))
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// "play-version" plays a board version on the track it names, and a version
// that is not here is asked of the pipeline for that track instead.
TEST_F(VersionsEndToEnd, PlayVersionPlaysOnItsTrackOrAsksThePipeline) {
    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    // The first row's load settles before track B is given a clip, so it cannot clear it.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"] == 0;
        },
        60s));
    // Here the test's own connection sends the matrix, with no script beside it. Version l1 has a
    // file and tracker identities, c3 has neither, so the two ways of play-version can be told
    // apart.
    AskOk(player, {{"cmd", "build-matrix"},
                   {"sequence", "SQ"},
                   {"shots",
                    {{{"name", "sh030"},
                      {"departments",
                       {{"anim",
                         {{"version", "v001"},
                          {"version_id", "l1"},
                          {"path", Media("sh030_anim_v001.exr")},
                          {"x_tracking", {{"version_id", "tv-41"}}}}},
                        {"comp", {{"version", "v002"}, {"version_id", "c3"}, {"available", false}}}}}}}}});
    // The file is here, so nothing is requested, and the answer names the track that was given.
    const json on_b = AskOk(player, {{"cmd", "play-version"}, {"version_id", "l1"}, {"track", "B"}});
    EXPECT_EQ(on_b, json::parse(R"({"cmd":"play-version","status":"ok","requested":false,"track":"B"})"));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}}).value("/track_b/path"_json_pointer, "") ==
                   Media("sh030_anim_v001.exr");
        },
        30s))
        << player.Log();

    // No track is named in this command, and the answer shows that A is then taken. As c3 has no
    // file, it is requested and nothing is played.
    const json asked = AskOk(player, {{"cmd", "play-version"}, {"version_id", "c3"}});
    EXPECT_EQ(asked, json::parse(R"({"cmd":"play-version","status":"ok","requested":true,"track":"A"})"));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player.Log().find("[Versions] sh030 v002 asked of the pipeline, for track A") != std::string::npos;
        },
        30s))
        << player.Log();

    // AskOk is for commands that have to succeed; these are meant to fail, so Ask is used. A
    // missing answer becomes an empty object and then an empty reason, which no expected text
    // equals.
    const auto reason = [&player](const json& command) {
        return player.Ask(command, 20s).value_or(json::object()).value("reason", "");
    };
    // The track is valid here, so the refusal comes from the unknown id; in the next check it is
    // the other way round.
    EXPECT_EQ(reason({{"cmd", "play-version"}, {"version_id", "x9"}, {"track", "A"}}),
              "no version x9 on the Version Board, or its format is not in this build");
    EXPECT_EQ(reason({{"cmd", "play-version"}, {"version_id", "l1"}, {"track", "C"}}),
              "track must be \"A\", \"B\", 0 or 1");
    // Playing on B, a request for A and two refused commands have all gone by, and none of them
    // may have moved A from row 0.
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"], 0) << "track A stays";

    // On track A the version gets a row of its own carrying its tracker identities.
    EXPECT_EQ(AskOk(player, {{"cmd", "play-version"}, {"version_id", "l1"}, {"track", "A"}}).value("track", ""), "A");
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // The playlist is saved only once A has reached row 1, and saved again at each poll
            // until the file parses to an object with exactly two rows.
            if (AskOk(player, {{"cmd", "status"}})["playback"]["currentPlaylistIdx"] != 1) return false;
            AskOk(player, {{"cmd", "save-playlist"}, {"path", (dir_ / "rows.qjl").string()}});
            saved = json::parse(testsupport::ReadWholeFile(dir_ / "rows.qjl"), nullptr, false);
            return saved.is_object() && saved["playlist"].size() == 2;
        },
        30s))
        << saved.dump() << player.Log();
    // The identity tv-41 was given to l1 in build-matrix; found in the saved row, it shows that
    // the playlist took it over from the matrix.
    EXPECT_EQ(saved["playlist"][1].value("/x_tracking/version_id"_json_pointer, ""), "tv-41") << saved.dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A rules file that cannot be used must not leave media unfiled: the player has to log the reason
// and go on with its built-in rule, which the clip's name is chosen to fit.
TEST_F(VersionsEndToEnd, ARefusedRulesFileIsLoggedAndTheBuiltInRuleFilesMedia) {
    // The pattern is valid by itself but has two groups, so a version taken from group 9 cannot
    // exist.
    std::ofstream(Profile() / "naming_rules.json") << R"j({"regex":"(a)(b)","groups":{"version":9}})j";
    std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media("sq1_sh2_comp_v004.mp4"));
    PlayerProcess player(dir_.Path(), {Media("sq1_sh2_comp_v004.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    json matrix;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            matrix = AskOk(player, {{"cmd", "get-matrix"}});
            return matrix["sequences"].contains("sq1");
        },
        60s))
        << matrix.dump();
    // The built-in rule reads sq1_sh2_comp_v004 as sequence sq1, shot sh2, department comp and
    // version v004.
    EXPECT_EQ(matrix["sequences"]["sq1"]["shots"]["sh2"]["departments"]["comp"]["versions"][0]["name"], "v004");
    EXPECT_NE(player.Log().find("[Playlist] naming_rules.json: group 9 is beyond the pattern's 2 groups: "
                                "built-in rules in force"),
              std::string::npos)
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// Other versions of the clip on screen, lying in its folder, are found on
// disk and filed on the board beside it; a file of another shot is not.
TEST_F(VersionsEndToEnd, VersionsLyingBesideTheClipReachTheBoard) {
    // Three files share sequence, shot and department, and the fourth differs only in its shot,
    // sh3. They are copied before the player starts, and only v004 is opened.
    for (const char* name :
         {"sq1_sh2_comp_v004.mp4", "sq1_sh2_comp_v002.mp4", "sq1_sh2_comp_v007.mp4", "sq1_sh3_comp_v001.mp4"})
        std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media(name));
    PlayerProcess player(dir_.Path(), {Media("sq1_sh2_comp_v004.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    json matrix;
    // Reads the names out of the matrix fetched last, so it follows each new poll. They are sorted
    // because this test asks which versions are found, not in what order.
    const auto names = [&] {
        std::vector<std::string> found;
        const json versions =
            matrix.value("/sequences/sq1/shots/sh2/departments/comp/versions"_json_pointer, json::array());
        for (const json& version : versions) found.push_back(version.value("name", ""));
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            matrix = AskOk(player, {{"cmd", "get-matrix"}});
            return names().size() >= 3;
        },
        60s))
        << matrix.dump();
    // The wait is over at three names; the exact list then rules out a further one.
    EXPECT_EQ(names(), (std::vector<std::string>{"v002", "v004", "v007"}));
    // The file of sh3 must not have made a shot of its own either.
    EXPECT_FALSE(matrix.contains("/sequences/sq1/shots/sh3"_json_pointer)) << matrix.dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// v003 is added first while a clip plays, so its probe waits; v001, opened
// next, is probed at once to be shown. The board still lists them as they
// were added.
TEST_F(VersionsEndToEnd, TheBoardKeepsTheOrderVersionsWereAddedInWhicheverIsProbedFirst) {
    for (const char* name : {"sq1_sh2_comp_v003.mp4", "sq1_sh2_comp_v001.mp4"})
        std::filesystem::copy_file(Media("SQ.sh010.anim.v003.mp4"), Media(name));
    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "play"}});
    // The clip has to be playing before v003 is added; added to an idle player, it could be probed
    // at once and the order under test would not arise.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["playback"].value("state", "") == "playing";
        },
        30s));
    // Adding only makes a row, while opening the next file shows it. So v001 is needed first
    // although it was added second.
    AskOk(player, {{"cmd", "playlist-add"}, {"path", Media("sq1_sh2_comp_v003.mp4")}});
    AskOk(player, {{"cmd", "open"}, {"path", Media("sq1_sh2_comp_v001.mp4")}});
    json matrix;
    std::vector<std::string> names;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            matrix = AskOk(player, {{"cmd", "get-matrix"}});
            // Emptied at each poll, since otherwise names of earlier answers would pile up and
            // reach two with only one version filed.
            names.clear();
            for (const json& version :
                 matrix.value("/sequences/sq1/shots/sh2/departments/comp/versions"_json_pointer, json::array()))
                names.push_back(version.value("name", ""));
            return names.size() >= 2;
        },
        60s))
        << matrix.dump();
    // Compared unsorted, unlike in the test above: v003 before v001 is neither the order of the
    // numbers nor that of the probes.
    EXPECT_EQ(names, (std::vector<std::string>{"v003", "v001"})) << matrix.dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The script is the pipeline that leaves and returns, and this test supplies the click that makes
// it be asked. The script notes whether the request is still marked at three points, and the test
// compares these notes at the end.
TEST_F(VersionsEndToEnd, APipelineThatReconnectsKeepsItsRequestsUntilItsTrackingCommand) {
    UseStudioNamingRules();
    const json request = {
        {"cmd", "build-matrix"},
        {"sequence", "SQ"},
        {"shots",
         {{{"name", "sh020"},
           {"departments", {{"anim", {{{"version", "v001"}, {"version_id", "c1"}, {"available", false}}}}}}}}}};
    std::ofstream(dir_ / "request.json") << request.dump();
    PlayerProcess player(dir_.Path(), {Media("SQ.sh010.anim.v003.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    std::ofstream(dir_ / "pipeline.py") << kReconnectingPipelineScript;
    std::jthread pipeline([&] {
        testsupport::RunProgram(
            {"python3", (dir_ / "pipeline.py").string(), std::to_string(port_), dir_.Path().string()});
    });
    // The script writes this file after build-matrix is answered, so the board opened next already
    // has sh020 to click.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "built"); }, 90s)) << player.Log();
    json status;
    // Two shots with anim as the only department give two cells.
    ASSERT_TRUE(OpenVersionBoard(player, 2, status));
    // sh010 (it plays a row) then sh020; one department, anim.
    ClickBoardCard(player, 1);
    // The script writes its result after the request is forgotten or its own 20 seconds are over,
    // so the file also comes when the mark stays, and then fails the comparison.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(dir_ / "requests.json"); }, 90s))
        << player.Log();
    pipeline.join();
    // The mark is set after the click, survives the closed connection and a new client that only
    // reads the matrix, and is gone once that client sends build-matrix.
    EXPECT_EQ(ReadJsonFile(dir_ / "requests.json"), json::parse(R"({"before": true, "still": true, "after": false})"))
        << player.Log();
    // With the request forgotten, the card goes back to saying that the version is not here, so it
    // can be asked for again.
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}})["version_board_ui"]["pictures"][1], "Not here");
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
