// The companion's reader against the player's real section in this process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "online/stream/viewport_shm_section.h"
#include "stream-companion/shm_reader.h"

namespace shm_reader_test {

namespace vs = viewport_shm;

// Plays both ends of the shared memory in one process: ViewportShmSection writes as the player,
// ShmReader reads as the companion, and they meet through a section name made from this process's
// id. The header rules are tried first on plain ShmRawHeader values, without a mapping. The frame
// test then follows the order both sides need: Create, Attach, CommitGeometry, Revalidate,
// PublishFrame, read. What the reader writes back is observed through section.Companion(). A
// ShmError converts to false when there is no error, so ASSERT_FALSE on a reader call demands
// success.
uint32_t OwnPid() { return static_cast<uint32_t>(getpid()); }

// A width x height RGBA picture whose every byte says where it came from.
std::vector<unsigned char> Pattern(uint32_t width, uint32_t height, unsigned char seed) {
    // Widening before the multiplication keeps the byte count from wrapping in 32 bits.
    std::vector<unsigned char> pixels(size_t{width} * height * 4);
    // The bytes repeat after 256 steps, and a row of 320 bytes starts 192 further in that cycle
    // than the row above, so a copy that is off by one row or a few bytes is noticed. The seed
    // shifts the whole picture, which tells one frame from the next.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 + seed);
    return pixels;
}

// A header that passes: 16 pixels of 4 bytes make the stride of 64, 16 such rows make the slot of
// 1024, and slot 1 starts where slot 0 ends. pixel_format keeps its default, which the good case
// shows to be accepted.
ShmRawHeader GoodHeader() {
    ShmRawHeader raw;
    raw.magic = vs::kMagic;
    raw.version = 2;
    raw.width = 16;
    raw.height = 16;
    raw.stride = 64;
    raw.slot_size = 1024;
    raw.slot0_offset = 4096;
    raw.slot1_offset = 4096 + 1024;
    raw.player_pid = 4321;
    raw.generation = 3;
    return raw;
}

TEST(ShmReaderValidation, EachRuleRefusesWithItsText) {
    struct Case {
        const char* what;
        void (*change)(ShmRawHeader&);
        uint64_t committed;
        // The process id the header must carry; 0 skips that comparison, as the unchecked case
        // shows.
        uint32_t pid;
        ShmErrorKind kind;
        const char* text;
    };
    // Header page and two slots end at 6144. With one byte less, slot 1, which ends at 5120 +
    // 1024, no longer fits.
    const uint64_t exact = 4096 + 2 * 1024;
    // The texts also pin down the order of the rules: a width of 4097 is odd and too wide for a
    // stride of 64, yet the range rule answers first. A magic of 0 has a kind of its own, so a
    // closed stream is not mistaken for a broken header.
    const Case cases[] = {
        {"good", [](ShmRawHeader&) {}, exact, 4321, ShmErrorKind::none, ""},
        {"closed", [](ShmRawHeader& r) { r.magic = 0; }, exact, 4321, ShmErrorKind::stream_closed,
         "stream closed by the player (magic 0)"},
        {"magic", [](ShmRawHeader& r) { r.magic = 0x1234; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: magic 0x00001234"},
        {"version", [](ShmRawHeader& r) { r.version = 3; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: version 3 (this companion reads version 2 only)"},
        {"format", [](ShmRawHeader& r) { r.pixel_format = 1; }, exact, 4321, ShmErrorKind::unsupported_pixel_format,
         "unsupported pixel format: 1 (only 0, RGBA8)"},
        {"pid", [](ShmRawHeader& r) { r.player_pid = 0; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: pid 0 in a mapping named for 4321"},
        {"pid unchecked", [](ShmRawHeader& r) { r.player_pid = 0; }, exact, 0, ShmErrorKind::none, ""},
        {"too wide", [](ShmRawHeader& r) { r.width = 4097; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: geometry 4097x16 (1..4096, or all 0 while idle)"},
        {"odd", [](ShmRawHeader& r) { r.height = 15; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: odd geometry 16x15 (4:2:0 needs even sizes)"},
        {"stride short", [](ShmRawHeader& r) { r.stride = 63; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: stride 63 for width 16"},
        {"stride long", [](ShmRawHeader& r) { r.stride = 20484; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: stride 20484 for width 16"},
        {"slot small", [](ShmRawHeader& r) { r.slot_size = 1000; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: slot_size 1000 < stride*height 1024"},
        {"slot 1 uncommitted", [](ShmRawHeader&) {}, exact - 1, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: slot 1 [5120, +1024) outside the 6143-byte mapping"},
        {"header overlap", [](ShmRawHeader& r) { r.slot0_offset = 2048; }, exact, 4321, ShmErrorKind::invalid_header,
         "invalid shared memory header: slot 0 offset 2048 overlaps the header page"},
        {"slots overlap", [](ShmRawHeader& r) { r.slot1_offset = 4096 + 512; }, exact, 4321,
         ShmErrorKind::invalid_header, "invalid shared memory header: slots overlap (4096 and 4608, size 1024)"},
    };
    for (const Case& c : cases) {
        ShmRawHeader raw = GoodHeader();
        c.change(raw);
        ShmGeometry geometry;
        const ShmError error = ValidateShmHeader(c.committed, c.pid, raw, geometry);
        EXPECT_EQ(error.kind, c.kind) << c.what;
        EXPECT_EQ(error.text, c.text) << c.what;
    }
    // The largest picture allowed: 4096 * 4 gives the stride 16384, 4096 such rows give 64 MiB,
    // and slot 1 follows at 4096 + 64 MiB = 0x4001000. Both slots must fit the reserved size.
    ShmRawHeader largest = GoodHeader();
    largest.width = largest.height = 4096;
    largest.stride = 16384;
    largest.slot_size = 64ull << 20;
    largest.slot0_offset = 4096;
    largest.slot1_offset = 0x4001000;
    ShmGeometry geometry;
    EXPECT_FALSE(ValidateShmHeader(vs::kReservedBytes, 4321, largest, geometry));
    EXPECT_EQ(geometry.FrameSize(), 4096ll * 4096 * 4);
}

TEST(ShmReaderRoundTrip, FollowsThePlayerThroughIdleSlotsFramesAndClose) {
    ViewportShmSection section;
    std::string error;
    ASSERT_TRUE(section.Create(OwnPid(), 1, error)) << error;
    ShmReader reader(OwnPid());
    // Set before there is a mapping, so the count has to be kept and written once Attach succeeds.
    reader.SetSubscribers(2);
    ShmGeometry geometry;
    ASSERT_FALSE(reader.Attach(geometry));
    EXPECT_FALSE(geometry.HasSlots());
    EXPECT_EQ(geometry.generation, 1u);
    EXPECT_EQ(section.Companion().subscribers, 2u);
    EXPECT_EQ(section.Companion().companion_pid, OwnPid());
    std::vector<unsigned char> frame(64 * 32 * 4);
    ShmFrameInfo info;
    EXPECT_EQ(reader.ReadFrame(frame, false, info).kind, ShmErrorKind::no_new_frame);

    ASSERT_TRUE(section.CommitGeometry(64, 32, 2, error)) << error;
    EXPECT_EQ(reader.WaitForGeometry(1000).kind, ShmErrorKind::geometry_changed);
    // The reader still holds the idle layout, so it refuses to copy until Revalidate has taken
    // over the new one.
    EXPECT_EQ(reader.ReadFrame(frame, false, info).kind, ShmErrorKind::geometry_changed);
    ASSERT_FALSE(reader.Revalidate(geometry));
    EXPECT_EQ(geometry.stride, 256);

    // Source rows with padding of their own: only width x 4 bytes a row travel.
    for (unsigned char seed : {1, 2, 3}) {
        const auto pixels = Pattern(80, 32, seed);
        ViewportFrameRecord record;
        record.frame_index = 10 + seed;
        // All three frames claim time 0, so the later ones have to be raised: 0, 1000 and 2000
        // microseconds come out.
        record.pts_us = 0;
        record.paused = seed == 2;
        record.picture_rect[2] = 64;
        section.PublishFrame(pixels.data(), 80 * 4, record);
        // The refused read must leave the frame unread, or the wait below would find nothing new.
        std::vector<unsigned char> short_buffer(frame.size() - 1);
        EXPECT_EQ(reader.ReadFrame(short_buffer, false, info).text, "destination of 8191 bytes for a 8192-byte frame");
        ASSERT_FALSE(reader.WaitForFrame(1000, frame, info));
        // One publish moves the sequence on by two: 2, 4, 6 for slots 0, 1, 0.
        EXPECT_EQ(info.sequence, 2u * seed);
        EXPECT_EQ(info.slot, (seed - 1u) % 2) << "frames alternate from slot 0";
        EXPECT_EQ(info.frame_index, 10 + seed);
        EXPECT_EQ(info.pts_us, (seed - 1) * 1000) << "each frame at least 1 ms after the last";
        EXPECT_EQ(info.is_paused, seed == 2);
        for (uint32_t row = 0; row < 32; ++row)
            ASSERT_EQ(0, std::memcmp(frame.data() + row * 256, pixels.data() + row * 320, 256)) << "row " << row;
        EXPECT_EQ(section.Companion().last_read_sequence, 2u * seed);
    }
    EXPECT_EQ(reader.ReadFrame(frame, false, info).kind, ShmErrorKind::no_new_frame);
    EXPECT_FALSE(reader.ReadFrame(frame, true, info)) << "again hands the last frame out once more";

    section.Close();
    EXPECT_EQ(reader.ReadFrame(frame, false, info).kind, ShmErrorKind::stream_closed);
}

TEST(ShmReaderRoundTrip, CloseLeavesANewerCompanionsIdAlone) {
    ViewportShmSection section;
    std::string error;
    ASSERT_TRUE(section.Create(OwnPid(), 1, error)) << error;
    ShmReader reader(OwnPid());
    reader.SetSubscribers(1);
    ShmGeometry geometry;
    ASSERT_FALSE(reader.Attach(geometry));
    reader.Close();
    EXPECT_EQ(section.Companion().subscribers, 0u);
    EXPECT_EQ(section.Companion().companion_pid, 0u);

    ShmReader second(OwnPid());
    ASSERT_FALSE(second.Attach(geometry));
    // Another companion has since written its own id: ours must not wipe it.
    SharedSection view;
    // A second view of the same section lets the test write a companion id behind the reader's
    // back. Close may clear the id only while it is still the reader's own.
    ASSERT_TRUE(OpenSharedSection(vs::SectionName(OwnPid()), vs::kReservedBytes, view, error)) << error;
    vs::Store<uint32_t>(view.base, vs::off::companion_pid, 99999);
    second.Close();
    EXPECT_EQ(section.Companion().companion_pid, 99999u);
    CloseSharedSection(view, false);
}

TEST(ShmReaderRoundTrip, HeartbeatStopsWhenTheLoopStopsMarkingItselfAlive) {
    ViewportShmSection section;
    std::string error;
    ASSERT_TRUE(section.Create(OwnPid(), 1, error)) << error;
    ShmReader reader(OwnPid());
    ShmGeometry geometry;
    ASSERT_FALSE(reader.Attach(geometry));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    uint32_t last = section.Companion().heartbeat, still_since_change = 0;
    // Without MarkAlive the beat goes on for 1.5 s, then stays put.
    while (std::chrono::steady_clock::now() < deadline && still_since_change < 12) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const uint32_t now = section.Companion().heartbeat;
        // A beat resets the count, so it takes twelve equal samples in a row, about 3 s of
        // silence, to call the heartbeat stopped.
        still_since_change = now == last ? still_since_change + 1 : 0;
        last = now;
    }
    EXPECT_EQ(still_since_change, 12u) << "the heartbeat never stopped";
    // Rules out a heart that never beat, which would also pass the stillness check. The test
    // thread only slept and sampled, so the beats come from another thread.
    EXPECT_GE(reader.Heartbeats(), 2u);
    reader.MarkAlive();
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && section.Companion().heartbeat == last)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(section.Companion().heartbeat, last) << "MarkAlive starts it again";
}

TEST(ShmReaderOwnership, RefusesASectionOthersCouldReach) {
    const std::string name = vs::SectionName(OwnPid());
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // The umask can strip bits from the mode given to shm_open. With a umask of 077 the section
    // would be 0600 and the reader would have no reason to refuse, so the mode is set again.
    fchmod(fd, 0644);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    ShmReader reader(OwnPid());
    ShmGeometry geometry;
    const ShmError error = reader.Attach(geometry);
    EXPECT_NE(error.text.find("open to group or others"), std::string::npos) << error.text;

    // The player, finding the name taken, refuses to use it.
    ViewportShmSection section;
    std::string create_error;
    EXPECT_FALSE(section.Create(OwnPid(), 1, create_error));
    EXPECT_NE(create_error.find("File exists"), std::string::npos) << create_error;
    close(fd);
    // The name outlives the descriptor, and a leftover would make the next Create under this pid
    // fail.
    shm_unlink(name.c_str());
}

}  // namespace shm_reader_test
