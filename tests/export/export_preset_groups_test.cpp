/*
 * Checks how export presets are sorted under headings. A group holds indices into the entry list
 * it was made from, not names, so NamesOf reads them against that same list. One test groups the
 * built-ins alone; the other takes one away and adds an unlisted built-in and several user
 * presets.
 */
#include <gtest/gtest.h>

#include "export/export_preset_groups.h"

namespace {

std::vector<ExportPresetEntry> BuiltInEntries() {
    std::vector<ExportPresetEntry> entries;
    for (ExportPreset& preset : BuiltInExportPresets()) entries.push_back({std::move(preset), false});
    return entries;
}

std::vector<std::string> NamesOf(const std::vector<ExportPresetEntry>& entries, const ExportPresetGroup& group) {
    std::vector<std::string> names;
    for (int32_t index : group.indices) names.push_back(entries[static_cast<std::size_t>(index)].preset.name);
    return names;
}

TEST(ExportPresetGroups, BuiltInPresetsFillTheFourHeadings) {
    const std::vector<ExportPresetEntry> entries = BuiltInEntries();
    const std::vector<ExportPresetGroup> groups = GroupExportPresets(entries);
    ASSERT_EQ(groups.size(), 4u);
    // Vectors are compared whole, so a preset under the right heading but in the wrong place fails
    // too.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"REVIEW", {"dailies_prores_lt", "dailies_dnxhr_sq", "jpg_review", "kvbx_review"}},
        {"MASTER", {"master_prores_hq", "master_prores_4444", "master_dnxhr_444", "tiff_16bit_viewer"}},
        {"PLATES", {"plates_exr_half_zip", "plates_exr_float_piz", "dpx_10bit", "kvbx_lossless"}},
        {"CLIENT", {"client_h264", "client_h265"}},
    };
    for (std::size_t g = 0; g < expected.size(); ++g) {
        EXPECT_EQ(groups[g].name, expected[g].first);
        EXPECT_EQ(NamesOf(entries, groups[g]), expected[g].second);
    }
}

TEST(ExportPresetGroups, UserPresetsGoToCustomSortedAndUnknownBuiltInsToOther) {
    std::vector<ExportPresetEntry> entries = BuiltInEntries();
    entries.erase(entries.begin());  // an absent id is passed over
    entries.push_back({{"legacy_builtin", {}}, false});
    // One user preset shares its name with a built-in, so the user flag and not the name has to
    // decide the group.
    for (const char* name : {"zeta", "master_prores_hq", "Alpha", "alpha"}) entries.push_back({{name, {}}, true});
    const std::vector<ExportPresetGroup> groups = GroupExportPresets(entries);
    // The four fixed headings, then OTHER and CUSTOM, which were absent when there was nothing to
    // put in them.
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(NamesOf(entries, groups[1]).front(), "master_prores_hq");
    EXPECT_FALSE(entries[static_cast<std::size_t>(groups[1].indices.front())].user);
    EXPECT_EQ(groups[4].name, "OTHER");
    EXPECT_EQ(NamesOf(entries, groups[4]), std::vector<std::string>{"legacy_builtin"});
    EXPECT_EQ(groups[5].name, "CUSTOM");
    // They were added as zeta, master_prores_hq, Alpha, alpha, so this order comes from sorting.
    EXPECT_EQ(NamesOf(entries, groups[5]), (std::vector<std::string>{"Alpha", "alpha", "master_prores_hq", "zeta"}));
    EXPECT_TRUE(GroupExportPresets({}).empty());
}

}  // namespace
