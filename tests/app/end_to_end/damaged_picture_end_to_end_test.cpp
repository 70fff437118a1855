// A damaged tiled two-part OpenEXR in the running player: a picture whose
// tiles are stored empty (the library would show them black) is refused like
// any other damaged file, while the same file intact opens and screenshots.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/end_to_end/player_process.h"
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
    // which can be after the screenshot's own read failed.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player.Log().find(
                       "[Notice] This file is not a picture or a movie Dovrane Review can read: damaged.exr") !=
                   std::string::npos;
        },
        60s))
        << player.Log();
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
