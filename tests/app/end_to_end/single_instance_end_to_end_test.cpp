// One player per user: a second launch of the real player hands its files to
// the one that runs and ends with 0; raw clients that write malformed lines
// and clients of another user are refused, and nothing reaches the playlist.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

constexpr char kSuffix[] = "e2e-single";

// A client that is not the player: connects to the socket, writes the given
// bytes and a newline, and leaves the answer line (or the error) in a file.
constexpr char kRawClient[] = R"(
import socket, sys
try:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(10)
    s.connect(sys.argv[1])
    s.sendall(sys.argv[2].encode('utf-8', 'surrogateescape') + b'\n')
    answer = b''
    while not answer.endswith(b'\n'):
        piece = s.recv(4096)
        if not piece: break
        answer += piece
    result = answer.decode().strip()
except PermissionError:
    sys.exit(13)
with open(sys.argv[3], 'w') as out:
    out.write(result)
)";

class SingleInstanceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        std::filesystem::create_directories(dir_ / "media");
        ASSERT_TRUE(testsupport::CopySharedSample("single_instance_clip.mp4", recipe, dir_ / "media" / "Shot.mp4"));
        ASSERT_TRUE(testsupport::CopySharedSample("single_instance_clip.mp4", recipe, dir_ / "media" / "shot.mp4"));
        port_ = testsupport::PickFreeLoopbackPort();
        primary_ = std::make_unique<PlayerProcess>(
            dir_ / "first", std::vector<std::string>{"--ipc-port", std::to_string(port_)}, Environment());
        ASSERT_TRUE(primary_->Connect(port_, 60s)) << primary_->Log();
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return Contains(primary_->Log(), "[Instance] became primary (test names)"); }, 30s))
            << primary_->Log();
    }

    // The primary's runtime folder and name suffix, shared by every launch.
    std::vector<std::string> Environment() const {
        return {"XDG_RUNTIME_DIR=" + (dir_ / "first" / "run").string(),
                std::string("QJ_INSTANCE_NAME_SUFFIX=") + kSuffix};
    }

    std::string SocketPath() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "first" / "run"))
            if (entry.path().extension() == ".sock") return entry.path().string();
        return {};
    }

    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // The client's exit status (13: the socket refused this user) and answer.
    std::pair<int, std::string> RawExchange(const std::string& line, const std::vector<std::string>& as_user = {}) {
        const std::string out = (dir_ / ("answer" + std::to_string(++exchanges_))).string();
        std::vector<std::string> command = as_user;
        command.insert(command.end(), {"/usr/bin/python3", "-c", kRawClient, SocketPath(), line, out});
        const int status = testsupport::RunProgram(command);
        return {status, status == 0 ? testsupport::ReadWholeFile(out) : std::string()};
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    int exchanges_ = 0;
    std::unique_ptr<PlayerProcess> primary_;
};

TEST_F(SingleInstanceEndToEnd, SecondLaunchHandsItsFilesToTheRunningPlayerAndEndsWithZero) {
    const std::string upper = (dir_ / "media" / "Shot.mp4").string();
    const std::string lower = (dir_ / "media" / "shot.mp4").string();
    // The same file twice (once spelled with "./"), and a second file that
    // differs only in letter case: two rows, not one and not three.
    PlayerProcess second(dir_ / "second", {upper, (dir_ / "media" / "." / "Shot.mp4").string(), lower}, Environment());
    const auto status = second.WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << second.Log();
    EXPECT_EQ(*status, 0) << second.Log();
    EXPECT_TRUE(Contains(second.Log(), "[Instance] forwarded 2 file(s) to the running player (2 added, 0 ignored)"))
        << second.Log();

    EXPECT_TRUE(testsupport::WaitFor([&] { return Contains(primary_->Log(), "[Instance] received 2 file(s)"); }, 30s))
        << primary_->Log();
    // The channel logs the list as it arrives, before the loop opens it; an
    // "open" sent before that would add its own row first. The rows are read
    // in the order the launch gave them once both are listed.
    json rows;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            rows = AskOk(*primary_, {{"cmd", "status"}})["playlist"];
            return rows.is_array() && rows.size() >= 2;
        },
        30s))
        << rows.dump();
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0].value("path", ""), upper);
    EXPECT_EQ(rows[1].value("path", ""), lower);
    // Both rows exist: opening either path finds its row rather than adding one.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto answer = primary_->Ask({{"cmd", "open"}, {"path", lower}}, 20s);
            return answer && answer->value("playlist_idx", -1) == 1;
        },
        30s))
        << primary_->Log();
    EXPECT_EQ(AskOk(*primary_, {{"cmd", "open"}, {"path", upper}}).value("playlist_idx", -1), 0);
}

TEST_F(SingleInstanceEndToEnd, AHandedOverFrameOfAListedSequenceOpensTheSequencesRow) {
    const std::filesystem::path folder = dir_ / "seq";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=64x48:r=3:d=1",
                                       "-start_number", "1001", (folder / "plate.%04d.png").string()}),
              0);
    EXPECT_EQ(
        AskOk(*primary_, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}}).value("playlist_idx", -1),
        0);
    EXPECT_EQ(
        AskOk(*primary_, {{"cmd", "open"}, {"path", (dir_ / "media" / "Shot.mp4").string()}}).value("playlist_idx", -1),
        1);
    const auto current_row = [&] {
        return AskOk(*primary_, {{"cmd", "status"}})["playback"].value("currentPlaylistIdx", -1);
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return current_row() == 1; }, 30s));

    PlayerProcess second(dir_ / "second", {(folder / "plate.1003.png").string()}, Environment());
    ASSERT_TRUE(second.WaitForExit(60s).has_value()) << second.Log();
    EXPECT_TRUE(testsupport::WaitFor([&] { return current_row() == 0; }, 30s))
        << "the frame opens the sequence's row, no row of its own: " << primary_->Log();
}

TEST_F(SingleInstanceEndToEnd, LinksAreHandedOverAndOpenOnlyOnASiteSetUpForThem) {
    const std::string link = "dovranereview://flow/?entity_type=Playlist&ids=42&server_hostname=shots.example.com";
    PlayerProcess second(dir_ / "second", {link}, Environment());
    const auto status = second.WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << second.Log();
    EXPECT_EQ(*status, 0) << second.Log();
    EXPECT_TRUE(Contains(second.Log(), "[Instance] forwarded 0 file(s) to the running player (1 added, 0 ignored)"))
        << second.Log();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return Contains(primary_->Log(), "[OpenLink] flow Playlist (1 selected, 1 shown) from shots.example.com") &&
                   Contains(primary_->Log(),
                            "open-link refused: This link comes from shots.example.com, which "
                            "is not a Flow site set up in File > Tracker...: nothing was opened");
        },
        30s))
        << primary_->Log();
}

TEST_F(SingleInstanceEndToEnd, RawClientsAndOtherUsersAreRefused) {
    ::mkfifo((dir_ / "fifo").c_str(), 0600);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"this is not json", R"({"error":"not a JSON object","ok":false})"},
        {R"({"cmd":"delete-everything"})", R"({"error":"unknown cmd","ok":false})"},
        {R"({"cmd":"open-link","link":"https://example.org/"})", R"({"error":"not a link","ok":false})"},
        // Relative, missing and FIFO paths are ignored, never opened.
        {json{{"cmd", "open-files"},
              {"files", {"media/Shot.mp4", (dir_ / "none.mov").string(), (dir_ / "fifo").string(), 7}}}
             .dump(),
         R"({"added":0,"ignored":4,"ok":true})"},
        {std::string(70000, 'x'), R"({"ok":false,"error":"message too long"})"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(RawExchange(line), std::make_pair(0, expected)) << line.substr(0, 60);

    // Another user cannot even open the socket: the folder is the primary's own.
    const auto other = RawExchange(json{{"cmd", "open-files"}, {"files", json::array()}}.dump(),
                                   {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"});
    EXPECT_EQ(other.first, 13);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return Contains(primary_->Log(), "[Instance] refused a message: unknown cmd"); }, 30s));
    EXPECT_FALSE(Contains(primary_->Log(), "[Instance] received 1 file(s)"));
}

}  // namespace
