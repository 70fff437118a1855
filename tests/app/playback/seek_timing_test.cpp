// The seek timing record: a paused frame change opens one, playback never
// does, the target is clamped to the clip, and the record closes when the
// target is drawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/playback/seek_timing.h"
#include "media/decode/clip_records/frame_latency_record.h"

namespace {

// Answers no for whatever frame it is asked about, so a record opened with it starts with its
// target still to be decoded.
const auto kNotInRam = [](int32_t) { return false; };

TEST(SeekTiming, PausedStepsOpenRecordsAndPlaybackDoesNot) {
    SeekTimingRecord record;
    FrameLatencyRecord latency;
    EXPECT_TRUE(SeekTimingJson(record, latency).is_null()) << "nothing before the first paused step";
    // Frame 10 only gives the next call something to compare with. Without this call, frame 11
    // would itself be the first frame seen and open nothing.
    StartSeekTiming(record, latency, false, 10, 48, "clip", kNotInRam, 1.0);
    EXPECT_EQ(record.count, 0u) << "the first frame seen is no step";
    StartSeekTiming(record, latency, false, 11, 48, "clip", kNotInRam, 1.0);
    EXPECT_EQ(record.count, 1u);
    EXPECT_EQ(record.target, 11);
    EXPECT_EQ(latency.watched_frame.load(), 11);
    StartSeekTiming(record, latency, true, 12, 48, "clip", kNotInRam, 1.1);
    EXPECT_EQ(record.count, 1u) << "playing starts no record";
    // Frame 90 of a 48-frame clip becomes 47, and the lookup says yes to 47 alone. was_in_ram can
    // therefore be true only if the lookup is given the clamped target instead of the frame asked
    // for.
    StartSeekTiming(
        record, latency, false, 90, 48, "clip", [](int32_t f) { return f == 47; }, 2.0);
    EXPECT_EQ(record.count, 2u);
    EXPECT_EQ(record.target, 47) << "clamped to the last frame";
    EXPECT_TRUE(record.was_in_ram);
}

TEST(SeekTiming, DecodeStampsAndTheDrawnFrameCloseTheRecord) {
    SeekTimingRecord record;
    FrameLatencyRecord latency;
    StartSeekTiming(record, latency, false, 3, 48, "clip", kNotInRam, 1.0);
    StartSeekTiming(record, latency, false, 4, 48, "clip", kNotInRam, 10.0);
    // Stamps are absolute seconds on the clock that opened the record at 10.0, while the JSON
    // gives milliseconds since then: 10.002 becomes 2 and 10.012 becomes 12. The update that
    // closes the record at 10.02 gives 20.
    latency.decode_start_seconds.store(10.002);
    latency.decode_end_seconds.store(10.012);
    // With both flags false this update leaves the record open and counts as its first turn; the
    // next one is the second and closes it.
    UpdateSeekTiming(record, latency, false, false, 0.0f, 10.005);
    UpdateSeekTiming(record, latency, true, true, 0.5f, 10.02);
    const nlohmann::json json = SeekTimingJson(record, latency);
    EXPECT_EQ(json["count"], 1);
    EXPECT_EQ(json["turns"], 2);
    EXPECT_DOUBLE_EQ(json["decode_start_ms"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(json["decode_end_ms"].get<double>(), 12.0);
    EXPECT_DOUBLE_EQ(json["drawn_ms"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(json["in_ram_ms"].get<double>(), 20.0);
    EXPECT_FLOAT_EQ(json["drawn_scale"].get<float>(), 0.5f);
    EXPECT_TRUE(json["requested_ms"].is_null()) << "a movie's request is not stamped";
    EXPECT_EQ(latency.watched_frame.load(), -1) << "the decoders stop stamping once it is drawn";
    UpdateSeekTiming(record, latency, true, true, 0.5f, 11.0);
    EXPECT_EQ(SeekTimingJson(record, latency)["turns"], 2) << "a closed record stays as it was";
}

TEST(SeekTiming, AStampOfAnEarlierRequestIsRefused) {
    SeekTimingRecord record;
    FrameLatencyRecord latency;
    StartSeekTiming(record, latency, false, 3, 48, "clip", kNotInRam, 1.0);
    StartSeekTiming(record, latency, false, 4, 48, "clip", kNotInRam, 10.0);
    // Both stamps precede the request at 10.0. Taken as they are, the start would come out as
    // -1000 ms, so the field has to stay null.
    latency.decode_start_seconds.store(9.0);
    latency.decode_end_seconds.store(9.5);  // ended before this request
    UpdateSeekTiming(record, latency, false, false, 0.0f, 10.01);
    EXPECT_TRUE(SeekTimingJson(record, latency)["decode_start_ms"].is_null());
}

}  // namespace
