/*
 * Sorts a flat preset list into headed groups that refer to presets by index. Each index lands in
 * exactly one group: the fixed headings claim built-in presets first, and what is left goes to
 * "OTHER" or "CUSTOM".
 */
#include "export/export_preset_groups.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "foundation/text.h"

namespace {

struct FixedGroup {
    const char* name;
    std::vector<std::string_view> ids;
};

// The order of headings and ids is the order of the menu. A built-in preset whose id is not listed
// here still shows up, under "OTHER".
const std::vector<FixedGroup>& FixedGroups() {
    static const std::vector<FixedGroup> groups = {
        {"REVIEW", {"dailies_prores_lt", "dailies_dnxhr_sq", "jpg_review", "kvbx_review"}},
        {"MASTER", {"master_prores_hq", "master_prores_4444", "master_dnxhr_444", "tiff_16bit_viewer"}},
        {"PLATES", {"plates_exr_half_zip", "plates_exr_float_piz", "dpx_10bit", "kvbx_lossless"}},
        {"CLIENT", {"client_h264", "client_h265"}},
    };
    return groups;
}

}  // namespace

std::vector<ExportPresetGroup> GroupExportPresets(const std::vector<ExportPresetEntry>& presets) {
    std::vector<bool> taken(presets.size(), false);
    std::vector<ExportPresetGroup> groups;
    for (const FixedGroup& fixed : FixedGroups()) {
        ExportPresetGroup group{fixed.name, {}};
        for (std::string_view id : fixed.ids) {
            for (std::size_t i = 0; i < presets.size(); ++i) {
                // A user preset is skipped even when its name equals a built-in id, so it stays
                // free for "CUSTOM".
                if (taken[i] || presets[i].user || presets[i].preset.name != id) continue;
                taken[i] = true;
                group.indices.push_back(static_cast<int32_t>(i));
                break;
            }
        }
        if (!group.indices.empty()) groups.push_back(std::move(group));
    }
    ExportPresetGroup other{"OTHER", {}};
    ExportPresetGroup custom{"CUSTOM", {}};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (!taken[i]) (presets[i].user ? custom : other).indices.push_back(static_cast<int32_t>(i));
    }
    // Stable, so names that differ only in case, such as "Proof" and "proof", keep their order in
    // the list.
    std::stable_sort(custom.indices.begin(), custom.indices.end(), [&](int32_t a, int32_t b) {
        return ToLowerAscii(presets[static_cast<std::size_t>(a)].preset.name) <
               ToLowerAscii(presets[static_cast<std::size_t>(b)].preset.name);
    });
    for (ExportPresetGroup* group : {&other, &custom}) {
        if (!group->indices.empty()) groups.push_back(std::move(*group));
    }
    return groups;
}
