// Damaged pictures in the running player: a tiled two-part OpenEXR whose
// tiles are stored empty (the library would show them black) is refused like
// any other damaged file, while the same file intact opens and screenshots;
// files whose damage made the image library abort, run out of memory or
// allocate gigabytes leave the player running, with a notice that names the
// file and the rule it broke, while their intact originals show what
// oiiotool reads; media an edit list names that is not on disk are rows that
// say they are missing, and the viewer says so of the row on screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Sets the stored size of every tile of every part to 0, reading the chunk
// table after the headers: multi-part headers end with an empty one, then
// come the parts' tables of 8-byte offsets, each chunk being part, tile x,
// y, level x, y and the stored size, 4 bytes each.
constexpr const char* kEmptyTiles = R"PY(
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
p, chunks = 8, []
while data[p] != 0:
    while data[p] != 0:
        name_end = data.index(0, p)
        type_end = data.index(0, name_end + 1)
        size = struct.unpack_from('<i', data, type_end + 1)[0]
        if data[p:name_end] == b'chunkCount':
            chunks.append(struct.unpack_from('<i', data, type_end + 5)[0])
        p = type_end + 5 + size
    p += 1
p += 1
for offset in struct.unpack_from('<%dQ' % sum(chunks), data, p):
    struct.pack_into('<I', data, offset + 20, 0)
open(sys.argv[2], 'wb').write(data)
)PY";

TEST(DamagedPictureEndToEnd, TiledTwoPartExrWithEmptyTilesIsRefused) {
    testsupport::TempDir dir;
    const std::string part = (dir / "part.exr").string();
    const std::string whole = (dir / "whole.exr").string();
    const std::string damaged = (dir / "damaged.exr").string();
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--pattern", "constant:color=0.5,0.25,0.05", "128x96", "3", "-d", "half", "-o", part}),
              0);
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", part, part, "--siappend", "--tile", "32", "32", "--compression", "zip", "-o", whole}),
              0);
    testsupport::WriteWholeFile(dir / "empty_tiles.py", kEmptyTiles);
    ASSERT_EQ(testsupport::RunProgram({"python3", (dir / "empty_tiles.py").string(), whole, damaged}), 0);

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    testsupport::AskOk(player, {{"cmd", "open"}, {"path", whole}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto answer =
                player.Ask({{"cmd", "screenshot"}, {"output", (dir / "whole.png").string()}, {"frame", 0}}, 20s);
            return answer && answer->value("status", "") == "ok";
        },
        60s))
        << player.Log();

    testsupport::AskOk(player, {{"cmd", "open"}, {"path", damaged}});
    // The screenshot waits for the picture: refused once the read failed.
    json refusal;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            refusal = player.Ask({{"cmd", "screenshot"}, {"output", (dir / "damaged.png").string()}, {"frame", 0}}, 20s)
                          .value_or(json());
            // Other refusals can come while the row is still being switched.
            return refusal.value("reason", "") == "failed to decode frame";
        },
        60s))
        << refusal.dump() << "\n"
        << player.Log();
    EXPECT_EQ(refusal.value("reason", ""), "failed to decode frame") << refusal.dump();

    // The notice comes when the film thread's failure reaches the main loop,
    // which can be after the screenshot's own read failed; it names the
    // file and the rule it broke once, not behind "not a picture ... can read".
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player.Log().find(
                       "[Notice] The picture \"damaged.exr\" is damaged: tile 0,0 is missing or misplaced.") !=
                   std::string::npos;
        },
        60s))
        << player.Log();
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

class DamagedPictureFilesEndToEnd : public testsupport::SuitePlayerTest<DamagedPictureFilesEndToEnd> {};

TEST_F(DamagedPictureFilesEndToEnd, EachDamagedFileIsRefusedWithItsRuleWhileThePlayerLives) {
    const std::filesystem::path script =
        std::filesystem::path(testsupport::kSourceDir) / "tests/app/end_to_end/studio_files/make_damaged_pictures.py";
    const testsupport::CapturedRun made =
        testsupport::RunCaptured({"/usr/bin/python3", script.string(), Dir().string()}, Dir());
    ASSERT_EQ(made.status, 0) << made.err;

    std::istringstream intact(made.out.substr(0, made.out.find('\n')));
    for (std::string name; intact >> name;) {
        SCOPED_TRACE(name);
        testsupport::AskOk(*player_, {{"cmd", "open"}, {"path", (Dir() / name).string()}});
        testsupport::Rgb8Picture expected, shot;
        ASSERT_TRUE(testsupport::ReadWithOiiotool(Dir() / name, Dir(), expected));
        const std::filesystem::path png = Dir() / (name + ".png");
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                const auto answer = player_->Ask({{"cmd", "screenshot"}, {"output", png.string()}}, 20s);
                return answer && answer->value("status", "") == "ok" &&
                       testsupport::ReadWithOiiotool(png, Dir(), shot) &&
                       testsupport::LargestSampleDifference(shot, expected) <= 2;
            },
            30s))
            << player_->Log();
    }

    const struct {
        const char* name;
        const char* rule;
    } kDamaged[] = {
        {"short_row.sgi", "its RLE row 2 of channel 0 does not pack the row's 64 samples into its 2 bytes"},
        {"huge_row.sgi", "its RLE row 5 of channel 0 lies past the end of the file"},
        {"one_channel.psd", "it declares 1 channels where its colour mode 3 needs 3 to 56"},
        {"short_rle_row.psd", "its RLE row 2 of channel 0 does not unpack to the row's 64 bytes from its 1"},
        {"user_data.dpx", "its user-data size field declares 1700000000 bytes in a file of"},
        {"far_row.rla", "its row 10's offset"},
        {"user_data.cin", "its user-data length field declares 1700000000 bytes in a file of"},
        {"odd_depth.cin", "its channel 0 declares 3 bits a sample where 8, 10, 12 or 16 are read"},
        {"cut_short.pic", "its row 1 of 4 runs past the end of the file"},
    };
    // Each is refused where it is asked for, in the answer, naming the file
    // and its rule, rather than answered "ok" and then unreadable.
    for (const auto& damaged : kDamaged) {
        SCOPED_TRACE(damaged.name);
        for (const char* command : {"open", "playlist-add", "set-track-b"}) {
            const json answer =
                player_->Ask({{"cmd", command}, {"path", (Dir() / damaged.name).string()}}, 20s).value_or(json());
            EXPECT_EQ(answer.value("status", ""), "error") << command << " " << answer.dump();
            EXPECT_NE(answer.value("reason", "")
                          .find(std::string("The picture \"") + damaged.name + "\" is damaged: " + damaged.rule),
                      std::string::npos)
                << command << " " << answer.dump();
        }
        ASSERT_TRUE(player_->Ask({{"cmd", "status"}}, 20s)) << "the player ended on " << damaged.name << "\n"
                                                            << player_->Log();
    }
}

// Photoshop documents damaged in ways oiiotool refuses (cut inside the
// section lengths, marked RLE over raw planes, a size far beyond the file)
// are refused by the command that asks for them, as the other damaged
// pictures are, not taken as rows that later say the file "is not a picture".
TEST_F(DamagedPictureFilesEndToEnd, DamagedPhotoshopDocumentsAreRefusedWhereAskedFor) {
    const std::filesystem::path script =
        std::filesystem::path(testsupport::kSourceDir) / "tests/app/end_to_end/studio_files/make_damaged_pictures.py";
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", script.string(), Dir().string()}), 0);
    for (const char* name : {"cut_header.psd", "rle_mark.psd", "huge_size.psd"}) {
        SCOPED_TRACE(name);
        const std::string path = (Dir() / name).string();
        ASSERT_NE(testsupport::RunProgram({"oiiotool", path, "-o", (Dir() / "read_back.exr").string()}), 0)
            << "oiiotool reads it";
        for (const char* command : {"open", "playlist-add"}) {
            const json answer = player_->Ask({{"cmd", command}, {"path", path}}, 20s).value_or(json());
            EXPECT_EQ(answer.value("status", ""), "error") << command << " " << answer.dump();
            EXPECT_NE(answer.value("reason", "").find(std::string("The picture \"") + name + "\" is damaged: "),
                      std::string::npos)
                << command << " " << answer.dump();
        }
        ASSERT_TRUE(player_->Ask({{"cmd", "status"}}, 20s)) << "the player ended on " << name << "\n" << player_->Log();
    }
}

// An edit list as an editing system writes it, naming a movie and a picture
// that are not on this computer: both become rows whose second line says the
// file is missing (not "Unknown length" or "1 frame"), each with its notice.
TEST_F(DamagedPictureFilesEndToEnd, MediaThatIsNotOnDiskShowsAsMissing) {
    const std::filesystem::path list = Dir() / "reel.edl";
    testsupport::WriteWholeFile(list,
                                "TITLE: reel\nFCM: NON-DROP FRAME\n\n"
                                "001  AX       V     C        00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\n"
                                "* FROM CLIP NAME: gone_shot.mov\n\n"
                                "002  AX       V     C        00:00:00:00 00:00:01:00 01:00:01:00 01:00:02:00\n"
                                "* FROM CLIP NAME: gone_plate.exr\n");
    testsupport::AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list.string()}});
    json rows;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(*player_, 2);
            rows = Status().value("/playlist_ui/views/0/rows"_json_pointer, json::array());
            if (rows.size() != 2) return false;
            for (const json& row : rows) {
                const json lines = row.value("lines", json::array());
                if (lines.size() < 2 || lines[1].get<std::string>().find("File missing") == std::string::npos)
                    return false;
            }
            return true;
        },
        30s))
        << rows.dump() << "\n"
        << player_->Log();
    testsupport::KeepScreenGrab(Dir(), "missing_media_rows");
    // The viewer says so too, where it used to wait on "LOADING MEDIA..." for ever.
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    std::string screen;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            screen = testsupport::ReadScreenText(Dir(), *window);
            return screen.find("FILE MISSING") != std::string::npos && screen.find("LOADING") == std::string::npos;
        },
        30s))
        << screen;
    for (const char* name : {"gone_shot.mov", "gone_plate.exr"}) {
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                return player_->Log().find(std::string("This file is missing, it is not on this computer: ") + name) !=
                       std::string::npos;
            },
            30s))
            << name << "\n"
            << player_->Log();
    }
    EXPECT_EQ(player_->Log().find("can read: gone_"), std::string::npos) << player_->Log();
}

// A list whose first row is on disk and whose later rows are not: the row on
// screen is the picture, so no card over the viewer says that some other
// row's file is missing (those rows say so themselves, as does the relink
// window); each missing row, once on screen, has its own card and only it.
TEST_F(DamagedPictureFilesEndToEnd, TheViewersMissingNoticeSpeaksOfTheRowOnScreen) {
    const std::filesystem::path plate = Dir() / "here.png", list = Dir() / "partly_here.qjl";
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--pattern", "checker", "64x48", "3", "-d", "uint8", "-o", plate.string()}),
              0);
    testsupport::WriteWholeFile(list,
                                json{{"current_idx", 0},
                                     {"playlist", json::array({{{"path", plate.string()}},
                                                               {{"path", (Dir() / "gone" / "away_a.png").string()}},
                                                               {{"path", (Dir() / "gone" / "away_b.exr").string()}}})}}
                                    .dump(4));
    testsupport::AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list.string()}});
    const auto cards = [&] {
        std::string texts;
        for (const json& card : Status().value("/viewer_notices/cards"_json_pointer, json::array()))
            texts += card.value("text", "") + "\n";
        return texts;
    };
    // The missing rows are probed after the load; wait until both say so.
    json rows;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            rows = Status().value("/playlist_ui/views/0/rows"_json_pointer, json::array());
            int missing = 0;
            for (const json& row : rows) {
                const json lines = row.value("lines", json::array());
                missing += lines.size() >= 2 && lines[1].get<std::string>().find("File missing") != std::string::npos;
            }
            return missing == 2;
        },
        30s))
        << rows.dump();
    testsupport::WaitForDrawnFrames(*player_, 2);
    EXPECT_EQ(cards().find("This file is missing"), std::string::npos) << cards();

    // Each missing row on screen in turn has its own card, and only it.
    const struct {
        int row;
        const char* here;
        const char* gone;
    } kTurns[] = {{1, "away_a.png", "away_b.exr"}, {2, "away_b.exr", "away_a.png"}};
    for (const auto& turn : kTurns) {
        testsupport::AskOk(*player_, {{"cmd", "playlist-play"}, {"index", turn.row}});
        std::string shown;
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                shown = cards();
                return shown.find(std::string("not on this computer: ") + turn.here) != std::string::npos &&
                       shown.find(turn.gone) == std::string::npos;
            },
            30s))
            << turn.here << ": " << shown;
    }
}

}  // namespace
