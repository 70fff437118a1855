#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "playback/drop_frame_choice.h"
#include "playback/frame_label_text.h"
#include "playback/playlist_access.h"
#include "settings/preference_store.h"

namespace {

// A playlist of rows by media path, and per-clip drop-frame flags by path.
class TimecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Preferences();
        ClipListHooks rows;
        rows.row_count = [this] { return static_cast<int32_t>(rows_.size()); };
        rows.row_path = [this](int32_t row) { return rows_.at(static_cast<size_t>(row)); };
        SetClipListHooks(std::move(rows));
        SetClipDropFrameReader([this](const std::string& path) {
            ++reads_;
            const auto found = flags_.find(path);
            return found == flags_.end() ? -1 : found->second;
        });
        SetCurrentRowIndex(-1);
    }
    void TearDown() override {
        Preferences() = saved_;
        SetClipListHooks({});
        SetClipDropFrameReader(nullptr);
        SetCurrentRowIndex(-1);
    }
    void ShowRow(int32_t row) { SetCurrentRowIndex(row); }

    LivePreferences saved_;
    std::vector<std::string> rows_{"/clips/drop.mov", "/clips/non_drop.mov", "/clips/silent.mov"};
    std::map<std::string, int32_t> flags_{{"/clips/drop.mov", 1}, {"/clips/non_drop.mov", 0}};
    int reads_ = 0;
};

TEST_F(TimecodeTest, TheClipDecidesAt2997And5994AndThePreferenceOtherwise) {
    struct Case {
        int32_t row;
        double fps;
        bool preference;
        bool drop;
    };
    const Case cases[] = {
        {0, 25.0, true, false},             // no drop-frame form at 25
        {0, 30.0, true, false},             // nor at exactly 30
        {0, 30000.0 / 1001.0, false, true}, // the clip says drop-frame
        {0, 29.97, false, true},
        {1, 29.97, true, false},            // the clip says non-drop
        {2, 29.97, true, true},             // the clip says nothing: the preference
        {2, 29.97, false, false},
        {2, 59.94, true, true},
        {-1, 59.94, true, true},            // no row on screen: the preference
        {7, 29.97, false, false},           // an index past the playlist counts as none
    };
    for (const Case& c : cases) {
        ShowRow(c.row);
        EXPECT_EQ(UseDropFrameTimecode(c.fps, c.preference), c.drop) << "row " << c.row << " at " << c.fps;
    }
}

TEST_F(TimecodeTest, ClipFlagsAreCachedPerPathKeyUntilTheStoreChanges) {
    flags_["C:/shots/A.mov"] = 1;
    EXPECT_EQ(ClipDropFrameFlag("C:/shots/A.mov"), 1);
    EXPECT_EQ(ClipDropFrameFlag("C:/shots/A.mov"), 1);  // the same key
    EXPECT_EQ(reads_, 1);
    EXPECT_EQ(ClipDropFrameFlag("C:/shots/a.mov"), -1);   // case counts: another clip
    EXPECT_EQ(reads_, 2);
    flags_["C:/shots/A.mov"] = 0;
    EXPECT_EQ(ClipDropFrameFlag("C:/shots/A.mov"), 1);  // still the cached answer
    ForgetClipDropFrameFlags();
    EXPECT_EQ(ClipDropFrameFlag("C:/shots/A.mov"), 0);
    EXPECT_EQ(ClipDropFrameFlag(""), -1);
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
        {1799, 29.97, true, "00 00 59 29"},   {1800, 29.97, true, "00 01 00 02"},
        {1800, 29.97, false, "00 01 00 00"},  {17981, 29.97, true, "00 09 59 29"},
        {17982, 29.97, true, "00 10 00 00"},  {107892, 29.97, true, "01 00 00 00"},
        {3599, 59.94, true, "00 00 59 59"},   {3600, 59.94, true, "00 01 00 04"},
        {35964, 59.94, true, "00 10 00 00"},  {3600, 59.94, false, "00 01 00 00"},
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
