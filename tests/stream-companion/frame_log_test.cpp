// The frame log: its lines, the pictures still in flight, and its file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "stream-companion/frame_log.h"
#include "tests/support/temp_dir.h"

namespace frame_log_test {

std::vector<nlohmann::json> Lines(const std::filesystem::path& path) {
    std::istringstream in(testsupport::ReadWholeFile(path));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(FrameLogFile, TracesPicturesInFlightAndTruncatesAnOldLog) {
    testsupport::TempDir dir;
    const auto path = dir / "frames.jsonl";
    testsupport::WriteWholeFile(path, "old\nold\n");
    std::string error;
    auto log = FrameLog::Open(path.string(), error);
    ASSERT_TRUE(log) << error;
    using namespace std::chrono;
    const auto base = steady_clock::now();
    for (int i = 0; i < 9; ++i) {
        ShmFrameInfo info;
        info.frame_index = 100 + i;
        info.sequence = 2 * (i + 1);
        info.clip_fps = 23.976f;
        log->Submitted(base + milliseconds(40 * i), base + milliseconds(40 * i) - microseconds(1500), i == 4, info);
    }
    AccessUnit unit;
    unit.data.resize(321);
    unit.key_frame = true;
    log->Au(unit, base, true, base + milliseconds(3), base + milliseconds(4));  // pushed out: 9 > 8
    log->Au(unit, base + milliseconds(120), true, base + milliseconds(130), base + milliseconds(131));  // third held
    log->Au(unit, base + milliseconds(40), false, base + milliseconds(140),
            base + milliseconds(141));  // removed with it
    log->Busy(base + milliseconds(10), base + milliseconds(10) + microseconds(2500));
    log->Close();

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].begin().key(), "ev");
    EXPECT_EQ(lines[0]["ev"], "open");
    EXPECT_TRUE(lines[0]["wall_ms"].is_number_integer());
    EXPECT_FALSE(lines[1].contains("frame")) << "the first picture was no longer in flight";
    EXPECT_EQ(lines[1]["bytes"], 321);
    EXPECT_EQ(lines[2]["frame"], 103);
    EXPECT_EQ(lines[2]["seq"], 8);
    EXPECT_EQ(lines[2]["repeat"], false);
    EXPECT_EQ(lines[2]["fps"].dump(), "23.976");
    EXPECT_FALSE(lines[3].contains("frame")) << "older entries went with the matched one";
    EXPECT_EQ(lines[4]["ev"], "busy");
    EXPECT_EQ(lines[4]["ms"].get<double>(), 2.5);
    const std::string raw = testsupport::ReadWholeFile(path);
    EXPECT_EQ(raw.find("old"), std::string::npos);
    EXPECT_NE(raw.find("{\"bytes\":321,\"ev\":\"au\",\"fps\":23.976,\"frame\":103,"), std::string::npos)
        << "keys in byte order";

    const auto link = dir / "link.jsonl";
    std::filesystem::create_symlink(dir / "elsewhere", link);
    EXPECT_FALSE(FrameLog::Open(link.string(), error)) << "never written through a link";
}

}  // namespace frame_log_test
