// Pictures of the player's own format in the running player: a picture made
// by an outside generator (raw and zstd tiles, written by python3 and the
// zstd command) opens from the command line, is shown in its display colour
// and screenshots with its own samples; damaged and hostile files are refused
// with the codec's message while the player keeps answering.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// Writes a 320x240 half RGBA picture: (0.5, 0.25, 0.05) above row 120,
// (0.05, 0.5, 0.25) below, in 64-pixel tiles alternately zstd (with the byte
// shuffle) and raw, each tile in Morton order. Then the hostile variants.
constexpr const char* kGenerator = R"PY(
import os, struct, subprocess, sys
folder = sys.argv[1]
W, H, T = 320, 240, 64
TOP, BOTTOM = (0.5, 0.25, 0.05, 1.0), (0.05, 0.5, 0.25, 1.0)

def morton(x, y):
    m = 0
    for k in range(7):
        m |= ((x >> k) & 1) << (2 * k) | ((y >> k) & 1) << (2 * k + 1)
    return m

def zstd(data):
    raw = os.path.join(folder, 'tile.raw')
    with open(raw, 'wb') as f:
        f.write(data)
    subprocess.run(['zstd', '-q', '-f', raw, '-o', raw + '.zst'], check=True)
    with open(raw + '.zst', 'rb') as f:
        return f.read()

tiles = []
for ty in range((H + T - 1) // T):
    for tx in range((W + T - 1) // T):
        tile = bytearray(T * T * 8)
        for y in range(T):
            for x in range(T):
                py = min(ty * T + y, H - 1)
                struct.pack_into('<4e', tile, morton(x, y) * 8, *(TOP if py < 120 else BOTTOM))
        if (tx + ty) % 2 == 0:
            tiles.append((tx, ty, 1, zstd(bytes(tile[0::2]) + bytes(tile[1::2]))))
        else:
            tiles.append((tx, ty, 0, bytes(tile)))

def picture(width=W, height=H, entries=None, attributes=b''):
    entries = tiles if entries is None else entries
    index_at = 128 + 64
    attributes_at = index_at + 32 * len(entries)
    offset = attributes_at + len(attributes)
    index, payloads = b'', b''
    for tx, ty, coder, data in entries:
        index += struct.pack('<IHHHBBIQII', 0, 0, tx, ty, coder, 0, 0, offset + len(payloads), len(data), T * T * 8)
        payloads += data
    flags = 0x10 if attributes else 0
    header = struct.pack('<4sIIIIIHHHHQQIIQQI', b'KVBX', 1, 128, flags, width, height, T, T, 1, 1, 128, index_at,
                         len(entries), 0, 0, attributes_at if attributes else 0, len(attributes))
    header += bytes(128 - len(header))
    layer = struct.pack('<32sIHHhH', b'beauty', 0, 4, 1, 0, 0) + bytes(20)
    return header + layer + index + attributes + payloads

def save(name, data):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)

good = picture()
save('outside.kvbx', good)
# A block that claims 0x10000000 entries: 16 times that wraps to 0 in 32 bits.
save('wrapped_attributes.kvbx', picture(attributes=struct.pack('<IIII', 0x10000000, 0, 0, 0) + bytes(16)))
save('duplicate_chunk.kvbx', picture(entries=tiles + [tiles[0]]))
save('huge_sides.kvbx', picture(width=65536, height=65536))
save('truncated.kvbx', good[:len(good) - 1000])
save('bad_magic.kvbx', b'KVBY' + good[4:])
)PY";

class OwnPictureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        testsupport::WriteWholeFile(dir_ / "make_pictures.py", kGenerator);
        ASSERT_EQ(testsupport::RunProgram({"python3", (dir_ / "make_pictures.py").string(), dir_.Path().string()}), 0);
    }

    void Start(const std::vector<std::string>& files) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        std::vector<std::string> arguments = {"--ipc-port", std::to_string(port)};
        for (const std::string& file : files) arguments.push_back((dir_ / file).string());
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), arguments);
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    // The display colour of linear (r, g, b), from oiiotool's conversion of a flat EXR.
    std::array<int, 3> DisplayColour(const std::string& colour) {
        const auto exr = dir_ / ("flat_" + colour + ".exr");
        EXPECT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=" + colour, "8x8", "3", "-d",
                                           "half", "-o", exr.string()}),
                  0);
        return testsupport::OiiotoolFirstPixel(exr, {"--colorconvert", "linear", "sRGB"}, dir_.Path());
    }

    static ::testing::AssertionResult Near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 2)
                return ::testing::AssertionFailure() << "got " << got[0] << "," << got[1] << "," << got[2] << " want "
                                                     << want[0] << "," << want[1] << "," << want[2];
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(OwnPictureEndToEnd, OutsidePictureOpensFromTheCommandLineAndIsShownAndScreenshot) {
    const std::array<int, 3> top = DisplayColour("0.5,0.25,0.05");
    const std::array<int, 3> bottom = DisplayColour("0.05,0.5,0.25");
    ASSERT_GE(top[0], 0);
    Start({"outside.kvbx"});
    // Both halves are on screen, each spread over zstd and raw tiles.
    int top_shown = 0, bottom_shown = 0;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            top_shown = testsupport::CountPixelsNear(screen, top, 3);
            bottom_shown = testsupport::CountPixelsNear(screen, bottom, 3);
            return top_shown >= 5000 && bottom_shown >= 5000;
        },
        60s))
        << top_shown << " / " << bottom_shown << "\n"
        << player_->Log();

    const auto shot = dir_ / "shot.png";
    const json answer = testsupport::AskOk(*player_, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}});
    EXPECT_EQ(answer.value("width", 0), 320) << answer.dump();
    EXPECT_EQ(answer.value("height", 0), 240) << answer.dump();
    // Screenshots hold the viewer's colours. The first pixel lies in a zstd
    // tile, the bottom right one in a raw edge tile.
    EXPECT_TRUE(Near(testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path()), top));
    EXPECT_TRUE(Near(testsupport::OiiotoolFirstPixel(shot, {"--cut", "1x1+319+239"}, dir_.Path()), bottom));
}

TEST_F(OwnPictureEndToEnd, HostileFilesAreRefusedWithTheCodecsMessage) {
    Start({});
    struct Case {
        const char* file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"bad_magic.kvbx", "Nombre magique invalide (attendu 'KVBX')"},
        {"duplicate_chunk.kvbx", "En-tête de fichier corrompu"},
        {"truncated.kvbx", "En-tête de fichier corrompu"},
        {"huge_sides.kvbx", "implausible size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const json answer = player_->Ask({{"cmd", "open"}, {"path", (dir_ / c.file).string()}}, 20s).value_or(json());
        const std::string reason = answer.value("reason", "");
        const std::string expected = std::string(c.file) + " (" + c.message + ")";
        // The log is flushed when a later line comes: opening the file again
        // writes one (and its notice is not repeated within 20 s).
        int polls = 0;
        EXPECT_TRUE(testsupport::WaitFor(
                        [&] {
                            if (++polls % 20 == 0)
                                player_->Ask({{"cmd", "open"}, {"path", (dir_ / c.file).string()}}, 20s);
                            return player_->Log().find(expected) != std::string::npos;
                        },
                        90s) ||
                    reason.find(c.message) != std::string::npos)
            << answer.dump() << "\n"
            << player_->Log();
    }
    // A damaged attribute block costs only the attributes: the pixels show.
    testsupport::AskOk(*player_, {{"cmd", "open"}, {"path", (dir_ / "wrapped_attributes.kvbx").string()}});
    const auto shot = dir_ / "wrapped.png";
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto answer = player_->Ask({{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}}, 20s);
            return answer && answer->value("status", "") == "ok";
        },
        60s))
        << player_->Log();
    EXPECT_TRUE(Near(testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path()), DisplayColour("0.5,0.25,0.05")));
    testsupport::AskOk(*player_, {{"cmd", "status"}});
}

}  // namespace
