#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "playback/timecode/drop_frame_choice.h"
#include "playback/timecode/frame_label_text.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "settings/preference_store.h"

namespace {

// A playlist of rows by media path; the clip record store holds what
// decoding read of two of them.
class TimecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Preferences();
        ClipListHooks rows;
        rows.row_count = [this] { return static_cast<int32_t>(rows_.size()); };
        rows.row_path = [this](int32_t row) { return rows_.at(static_cast<size_t>(row)); };
        SetClipListHooks(std::move(rows));
        StoreTimecode("/clips/drop.mov", "timecode", "01:00:00;00");
        StoreTimecode("/clips/non_drop.mov", "timecode", "01:00:00:00");
        SetCurrentRowIndex(-1);
    }
    void TearDown() override {
        Preferences() = saved_;
        SetClipListHooks({});
        SetCurrentRowIndex(-1);
        SetShownMetadata({});
    }
    static void StoreTimecode(const std::string& path, const std::string& key, const std::string& value) {
        DecodeOptions record;
        record.metadata[key] = value;
        ClipRecords().Put(path, record);
    }
    static void SetShownMetadata(std::map<std::string, std::string> metadata) {
        FilmTrackShared& shown = FilmThreads().Track(kFilmTrackA);
        std::lock_guard<std::mutex> lock(shown.metadata_mutex);
        shown.metadata = std::move(metadata);
    }
    void ShowRow(int32_t row) { SetCurrentRowIndex(row); }

    PreferenceValues saved_;
    std::vector<std::string> rows_{"/clips/drop.mov", "/clips/non_drop.mov", "/clips/silent.mov"};
};

TEST_F(TimecodeTest, TheClipDecidesAt2997And5994AndThePreferenceOtherwise) {
    struct Case {
        int32_t row;
        double fps;
        bool preference;
        bool drop;
    };
    const Case cases[] = {
        {0, 25.0, true, false},              // no drop-frame form at 25
        {0, 30.0, true, false},              // nor at exactly 30
        {0, 30000.0 / 1001.0, false, true},  // the clip says drop-frame
        {0, 29.97, false, true},
        {1, 29.97, true, false},  // the clip says non-drop
        {2, 29.97, true, true},   // the clip says nothing: the preference
        {2, 29.97, false, false},
        {2, 59.94, true, true},
        {-1, 59.94, true, true},   // no row on screen: the preference
        {7, 29.97, false, false},  // an index past the playlist counts as none
    };
    for (const Case& c : cases) {
        ShowRow(c.row);
        Preferences().timecode_drop_frame = c.preference;
        EXPECT_EQ(DropFrameForRate(c.fps), c.drop) << "row " << c.row << " at " << c.fps;
        // The default given, not the preference, stands in for a clip that says nothing.
        Preferences().timecode_drop_frame = !c.preference;
        EXPECT_EQ(UseDropFrameTimecode(c.fps, c.preference), c.drop) << "row " << c.row << " at " << c.fps;
    }
}

TEST(DropFrameMetadata, TimecodeSeparatorsAndTheSmpteBit) {
    using Metadata = std::map<std::string, std::string>;
    const struct {
        Metadata metadata;
        int32_t flag;
    } cases[] = {
        {{{"timecode", "01:00:00:00"}}, 0},
        {{{"TimeCode", "01:00:00;00"}}, 1},
        {{{"timecode", "01:00:00.00"}}, 1},
        {{{"timecode", "01;00:00:00"}}, 0},  // the last separator counts
        {{{"timecode", "01:00:00;"}}, -1},   // one that ends the text does not
        {{{"timecode", "0100"}}, -1},
        {{{"smpte:timecode", "64"}}, 1},
        {{{"smpte:timecode", "63"}}, 0},
        {{{"smpte:timecode", "drop"}}, -1},
        {{{"timecode", "01:00:00:00"}, {"smpte:timecode", "64"}}, 0},
        {{{"title", "01:00:00;00"}}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DropFrameFromMetadata(c.metadata), c.flag) << (c.metadata.empty() ? "" : c.metadata.begin()->second);
    }
}

TEST_F(TimecodeTest, MediaFlagsComeFromTheStoreElseTheClipOnScreen) {
    EXPECT_EQ(DropFrameOfMedia("/clips/drop.mov"), 1);
    EXPECT_EQ(DropFrameOfMedia("/clips/Drop.mov"), -1) << "paths compare exactly";
    EXPECT_EQ(DropFrameOfMedia(""), -1);

    // Not in the store: read from the clip on screen, only when it is this row's.
    SetShownMetadata({{"timecode", "00:59:59;29"}});
    EXPECT_EQ(DropFrameOfMedia("/clips/silent.mov"), -1) << "not on screen";
    ShowRow(2);
    StoreTimecode("/clips/other.mov", "timecode", "00:00:00:00");  // a store change empties the cache
    EXPECT_EQ(DropFrameOfMedia("/clips/silent.mov"), 1);
    SetShownMetadata({});
    EXPECT_EQ(DropFrameOfMedia("/clips/silent.mov"), 1) << "kept until the store changes";

    StoreTimecode("/clips/drop.mov", "timecode", "01:00:00:00");
    EXPECT_EQ(DropFrameOfMedia("/clips/drop.mov"), 0) << "a changed record is read again";
    EXPECT_EQ(DropFrameOfMedia("/clips/silent.mov"), -1);
}

// The frame a "HH:MM:SS:FF" (or ";FF") timecode stands for at a nominal rate,
// by the SMPTE drop-frame rule: frame numbers 0 and 1 (0 to 3 at 60) do not
// exist at the start of each minute except every tenth.
int64_t FrameOfTimecode(const std::string& text, int64_t nominal, bool drop) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    char separator = 0;
    if (std::sscanf(text.c_str(), "%u:%u:%u%c%u", &h, &m, &s, &separator, &f) != 5) return -1;
    const int64_t minutes = 60 * static_cast<int64_t>(h) + m;
    const int64_t dropped = drop ? nominal / 15 : 0;
    EXPECT_LT(m, 60u) << text;
    EXPECT_LT(s, 60u) << text;
    EXPECT_LT(f, nominal) << text;
    if (drop && s == 0 && m % 10 != 0) EXPECT_GE(f, dropped) << text << " names a dropped frame number";
    return (minutes * 60 + s) * nominal + f - dropped * (minutes - minutes / 10);
}

TEST_F(TimecodeTest, LabelsAreNumbersUnlessTimecodeIsShown) {
    Preferences().display_in_timecode = false;
    EXPECT_EQ(FrameLabelText(1001, 24.0), "1001");
    EXPECT_EQ(FrameLabelText(-5, 24.0), "-5");
    Preferences().display_in_timecode = true;
    EXPECT_EQ(FrameLabelText(1001, 24.0), "00:00:41:17");
}

TEST_F(TimecodeTest, TimecodesRoundTripAcrossMinuteBoundaries) {
    Preferences().display_in_timecode = true;
    ShowRow(2);  // a clip that does not say: the preference decides
    struct Rate {
        double fps;
        int64_t nominal;
    };
    for (const Rate rate : {Rate{29.97, 30}, Rate{59.94, 60}}) {
        for (const bool drop : {false, true}) {
            Preferences().timecode_drop_frame = drop;
            // An hour and a minute, every frame: each label names its own frame.
            const int64_t frames = rate.nominal * 60 * 61;
            for (int64_t frame = 0; frame < frames; ++frame) {
                const std::string text = FrameLabelText(static_cast<int32_t>(frame), rate.fps);
                const int64_t back = FrameOfTimecode(text, rate.nominal, drop);
                if (back != frame) {
                    ADD_FAILURE() << frame << " at " << rate.fps << (drop ? " drop" : "") << " gave " << text
                                  << " which reads back as " << back;
                    break;
                }
            }
        }
    }
}

TEST_F(TimecodeTest, MinuteBoundariesSkipNumbersOnlyInDropFrame) {
    Preferences().display_in_timecode = true;
    ShowRow(2);
    struct Case {
        int32_t frame;
        double fps;
        bool drop;
        const char* fields;  // hours, minutes, seconds and frames
    };
    const Case cases[] = {
        {1799, 29.97, true, "00 00 59 29"},  {1800, 29.97, true, "00 01 00 02"},  {1800, 29.97, false, "00 01 00 00"},
        {17981, 29.97, true, "00 09 59 29"}, {17982, 29.97, true, "00 10 00 00"}, {107892, 29.97, true, "01 00 00 00"},
        {3599, 59.94, true, "00 00 59 59"},  {3600, 59.94, true, "00 01 00 04"},  {35964, 59.94, true, "00 10 00 00"},
        {3600, 59.94, false, "00 01 00 00"},
    };
    for (const Case& c : cases) {
        Preferences().timecode_drop_frame = c.drop;
        std::string fields = FrameLabelText(c.frame, c.fps);
        for (char& ch : fields) {
            if (ch == ':' || ch == ';') ch = ' ';
        }
        EXPECT_EQ(fields, c.fields) << c.frame << " at " << c.fps << (c.drop ? " drop" : "");
    }
}

}  // namespace
