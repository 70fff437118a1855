/*
 * Checks how stored JSON settings turn into the GPU decode switches. One test feeds single objects
 * to ReadChosenSetting, which needs no setup. The other installs the preference group first, then
 * reads JSON into the shared GpuDecode() state and writes it back out. That state outlives a read,
 * so the later read of an empty object also shows that absent keys reset what the earlier one had
 * set.
 */
#include "media/gpu/gpu_decode_preferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "settings/preference_groups.h"

using nlohmann::json;

// Without its _chosen key a lone true counts as chosen, but a lone false does not. A stored true
// with chosen false reads as off.
TEST(ReadChosenSetting, AValueCountsOnlyWhenItWasChosen) {
    struct Case {
        json settings;
        bool enabled;
        bool chosen;
    };
    const Case cases[] = {
        {json::object(), false, false},
        {{{"gpu_yuv_upload", true}}, true, true},  // an earlier version's choice
        {{{"gpu_yuv_upload", false}}, false, false},
        {{{"gpu_yuv_upload", true}, {"gpu_yuv_upload_chosen", false}}, false, false},
        {{{"gpu_yuv_upload", true}, {"gpu_yuv_upload_chosen", true}}, true, true},
        {{{"gpu_yuv_upload", false}, {"gpu_yuv_upload_chosen", true}}, false, true},
        {{{"gpu_yuv_upload", "yes"}}, false, false},
        {{{"gpu_yuv_upload", 1}, {"gpu_yuv_upload_chosen", true}}, false, false},  // a wrong kind is absent
        {{{"gpu_yuv_upload_chosen", true}}, false, false},
        {json::array(), false, false},
    };
    for (const Case& c : cases) {
        const GpuDecodeChoice choice = ReadChosenSetting(c.settings, "gpu_yuv_upload");
        EXPECT_EQ(choice.enabled, c.enabled) << c.settings.dump();
        EXPECT_EQ(choice.chosen, c.chosen) << c.settings.dump();
    }
}

TEST(GpuDecodePreferences, InstalledGroupReadsAndWritesTheThreeSwitches) {
    InstallGpuDecodePreferences();
    const json stored = {{"kvor_gpu_decode", true},  {"kvor_gpu_decode_chosen", true},
                         {"gpu_yuv_upload", true},   {"gpu_yuv_upload_chosen", false},
                         {"gpu_video_decode", true}, {"gpu_video_decode_chosen", true}};
    ReadPreferenceGroup(PreferenceGroup::GpuDecode, stored);
    EXPECT_TRUE(GpuDecode().kvor_gpu_decode);
    EXPECT_FALSE(GpuDecode().gpu_yuv_upload);
    EXPECT_FALSE(GpuDecode().gpu_yuv_upload_chosen);
    EXPECT_TRUE(GpuDecode().gpu_video_decode);

    json written = json::object();
    WritePreferenceGroup(PreferenceGroup::GpuDecode, written);
    json expected = stored;
    // The stored true was not chosen, so it was read as off and goes back as false; the other five
    // values survive unchanged.
    expected["gpu_yuv_upload"] = false;
    EXPECT_EQ(written, expected);

    // A first run: all off, none chosen.
    ReadPreferenceGroup(PreferenceGroup::GpuDecode, json::object());
    written = json::object();
    WritePreferenceGroup(PreferenceGroup::GpuDecode, written);
    for (const auto& [key, value] : written.items()) EXPECT_EQ(value, false) << key;
    // Three switches with a _chosen key each: the count catches a missing key, which the loop
    // would not notice.
    EXPECT_EQ(written.size(), 6u);
}
