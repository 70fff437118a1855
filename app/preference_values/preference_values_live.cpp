/*
 * Moves preferences between the places where they are live and one plain copy that an editor can
 * change. The capture gathers the preference store, the interface state and the GPU switches into
 * a PreferenceValues; the apply takes two such copies, before and after, and lets their
 * differences decide which side effects run. Order matters in the apply: what compares with the
 * live value goes first, then the copy is taken over and clamped, and then come the steps that
 * read the new live values. The helpers append to one shared list of changed names.
 */
#include "app/preference_values/preference_values_live.h"
#include "app/preload/slow_decode_tick.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include "app/preference_values/frame_caches_reset.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/vram_budget.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_identity_apply.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"

namespace {

// Names, by its key, each changed preference that its declaration says is
// named so (the others are named by the steps below, or not at all).
void NoteChangesByKey(const PreferenceValues& before, const PreferenceValues& after,
                      std::vector<const char*>& changed) {
    for (const PreferenceKey& row : PreferenceKeys()) {
        if (row.change_named != ChangeNamed::ByKey) continue;
        // Each row's setting is a variant, so the generic lambda is compiled once per alternative
        // and compares fields of different types with the same body.
        std::visit(
            [&](auto setting) {
                // A row without a setting holds std::monostate; the comparison is then dropped at
                // compile time and the row adds no name.
                if constexpr (!std::is_same_v<decltype(setting), std::monostate>)
                    if (SettingValue(after, setting) != SettingValue(before, setting)) changed.push_back(row.key);
            },
            row.place.setting);
    }
}

// Bytes without a terminator, since it is compared with std::string::size().
constexpr size_t kWatermarkTextBytes = 127;

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Acts only on a switch that differs between the two copies, so an unrelated edit leaves the GPU
// state alone. The ProRes switch is logged and applied here, but its name is not added by this
// function.
void ApplyGpuSwitches(const PreferenceValues& before, const PreferenceValues& after,
                      std::vector<const char*>& changed) {
    if (after.kvor_gpu_decode != before.kvor_gpu_decode) {
        SetGpuKvbxDecode(after.kvor_gpu_decode);
        changed.push_back("kvor_gpu_decode");
    }
    if (after.gpu_yuv_upload != before.gpu_yuv_upload) {
        SetGpuYuvUpload(after.gpu_yuv_upload);
        changed.push_back("gpu_yuv_upload");
    }
    if (after.gpu_video_decode != before.gpu_video_decode) {
        GpuDecode().gpu_video_decode_chosen = true;
        SetGpuVideoDecodeEnabled(after.gpu_video_decode);
        changed.push_back("gpu_video_decode");
    }
    if (after.gpu_prores_decode != before.gpu_prores_decode) {
        WriteDebugLog(std::string("[GPU ProRes] GPU ProRes decode (beta) turned ") + OnOff(after.gpu_prores_decode));
        ApplyGpuProResSwitch(after.gpu_prores_decode);
    }
}

// What an editor may leave outside the bounds of the value in force, put back
// inside them once the copy was taken over.
void KeepAppliedInsideBounds(PreferenceValues& live) {
    live.sequence_default_fps = ClampSequenceFps(live.sequence_default_fps);
    // std::clamp deduces one type from its three arguments, so the wrapped value is read out with
    // Load() first.
    live.still_seconds = std::clamp(live.still_seconds.Load(), 0, 10);
    live.info_bar.scale = std::clamp(live.info_bar.scale, 0.5f, 3.0f);
    // The size test matters: resize on a shorter text would lengthen it with null characters.
    if (live.watermark_custom_text.size() > kWatermarkTextBytes) live.watermark_custom_text.resize(kWatermarkTextBytes);
    live.watermark_layout.cell = std::clamp(live.watermark_layout.cell, 0, 8);
    live.disk_cache_max_gb = std::clamp(live.disk_cache_max_gb, 1, 4096);
    // Anything but 16 and 32 falls back to 8, so a value of 12 becomes 8 and not 16.
    if (live.cache_bit_depth != 16 && live.cache_bit_depth != 32) live.cache_bit_depth = 8;
    live.tracker_cache_days = std::clamp(live.tracker_cache_days, 1, 365);
}

// Must run after the copy became live: ClearFrameCaches, for one, publishes the decoding settings
// from Preferences() and not from `after`.
void ApplyCacheFields(const PreferenceValues& before, const PreferenceValues& after,
                      const PreferenceApplyTargets& targets, bool slow_decode_changed,
                      std::vector<const char*>& changed) {
    PreferenceValues& live = Preferences();
    if (after.ram_limit_gb != before.ram_limit_gb) {
        // With a machine limit of 48, a wanted 100 is stored as 48 and a wanted 0 as 1. The
        // clamped value has to be in place before the cache limit is recomputed.
        live.ram_limit_gb = ClampedRamLimitGb(after.ram_limit_gb, MachineRamLimitGb());
        live.ram_limit_chosen = true;
        if (targets.ram_cache != nullptr) UpdateRamCacheLimit(*targets.ram_cache, false);
        changed.push_back("ram_limit_gb");
    }
    // The tier itself was switched before the takeover; only its name is added here, which places
    // it after the RAM limit in the list.
    if (slow_decode_changed) changed.push_back("slow_decode_tier");
    if (after.disk_cache_enabled != before.disk_cache_enabled ||
        after.disk_cache_clear_on_exit != before.disk_cache_clear_on_exit ||
        after.disk_cache_max_gb != before.disk_cache_max_gb) {
        // One call covers all three fields, so changing two of them together still gives a single
        // name.
        ApplyDiskCachePreferences(ProcessDiskCache());
        changed.push_back("disk_cache");
    }
    if (after.cache_bit_depth != before.cache_bit_depth || after.cache_float != before.cache_float ||
        after.cache_8bit_save_ram != before.cache_8bit_save_ram || after.kvbx_bc6h_vram != before.kvbx_bc6h_vram ||
        after.load_alpha != before.load_alpha) {
        // One clear serves all five fields: a change of depth and alpha in the same apply drops
        // the frames once.
        ClearFrameCaches(targets.ram_cache);  // decoded again at the new depth
        changed.push_back("cache_depth");
    }
    if (after.vram_ring_manual_gb != before.vram_ring_manual_gb) {
        // Clamped before the budget is computed, so a value of 300 is already 256 by then.
        live.vram_ring_manual_gb = std::clamp(after.vram_ring_manual_gb, 0, 256);
        ComputeVramRingBudget();
        changed.push_back("vram_ring_manual_gb");
    }
}

}  // namespace

void CapturePreferenceDefaults() {
    PreferenceValues defaults = CapturePreferenceValues();
    defaults.dpi_scale = ShownPreferences{}.dpi_scale;  // the start-up may have read it early
    // With the limit passed as both the wish and the ceiling, the result is the limit itself, or 1
    // if it is below 1.
    defaults.ram_limit_gb = ClampedRamLimitGb(MachineRamLimitGb(), MachineRamLimitGb());
    KeepFirstStartPreferenceValues(std::move(defaults));
}

// The upper bound is raised to at least 1 because std::clamp is undefined when its low bound
// exceeds its high one; a ceiling of 0 therefore gives 1 for any wish.
int32_t ClampedRamLimitGb(int32_t wanted, int32_t ceiling_gb) { return std::clamp(wanted, 1, std::max(ceiling_gb, 1)); }

PreferenceValues CapturePreferenceValues() {
    PreferenceValues values;
    // Copies the whole ShownPreferences part at once; the lines below fill in what is kept outside
    // the preference store.
    static_cast<ShownPreferences&>(values) = Preferences();
    values.user_name = InterfaceState().typed_identity.name;
    values.user_email = InterfaceState().typed_identity.email;
    const auto themes = OfferedThemeIds();
    const auto theme = std::find(themes.begin(), themes.end(), ChosenThemeId());
    // The theme travels as its position in the offered list, not as its id: with ids 3, 7, 9 and 7
    // chosen this is 1. A chosen theme that is not offered reads as 0, and as the apply acts only
    // on a changed position, that 0 alone does not replace it.
    values.theme_pos = theme == themes.end() ? 0 : int32_t(theme - themes.begin());
    values.essential_level = InterfaceLevel() == kInterfaceEssential;
    values.ab_label_mode = InterfaceState().ab_label_mode;
    const GpuDecodeSwitches& gpu = GpuDecode();
    values.kvor_gpu_decode = gpu.kvor_gpu_decode.load();
    values.gpu_yuv_upload = gpu.gpu_yuv_upload.load();
    values.gpu_video_decode = gpu.gpu_video_decode.load();
    return values;
}

// Compares after trimming, so a blank typed behind an otherwise unchanged name returns false and
// applies nothing.
bool CommitProfileIdentity(const std::string& name, const std::string& email) {
    const UserIdentity typed = MakeTrimmedIdentity(name, email);
    if (typed == InterfaceState().typed_identity) return false;
    ApplyIdentityPreferences(typed);
    return true;
}

// Differences are taken between the two copies, not against the live settings. With equal copies
// the list comes back empty, yet the shared part and the A/B label mode are still written and
// clamped.
std::vector<const char*> ApplyPreferenceValues(const PreferenceValues& before, const PreferenceValues& after,
                                               const PreferenceApplyTargets& targets) {
    std::vector<const char*> changed;
    PreferenceValues& live = Preferences();
    // These two compare with the value in force, so they run before it is replaced.
    const DictationSettings& dictation = after.dictated_notes;
    if (dictation.enabled != before.dictated_notes.enabled || dictation.language != before.dictated_notes.language) {
        dictation.Apply();
        changed.push_back("dictated_notes");
    }
    const bool slow_decode_changed = after.slow_decode_tier != before.slow_decode_tier;
    if (slow_decode_changed) SetSlowDecodeTier(after.slow_decode_tier != 0);
    if ((after.user_name != before.user_name || after.user_email != before.user_email) &&
        CommitProfileIdentity(after.user_name, after.user_email))
        changed.push_back("identity");
    NoteChangesByKey(before, after, changed);
    // From here on the live settings hold the new values, possibly out of bounds until the next
    // line. What has a setter of its own, such as the theme or the level, goes through that setter
    // below.
    static_cast<ShownPreferences&>(live) = after;
    KeepAppliedInsideBounds(live);
    if (after.dpi_scale != before.dpi_scale) {
        // std::clamp lets NaN through, as both its comparisons are false, so a scale that is not
        // finite gets the built-in one instead; 5.0 becomes 3.0.
        live.dpi_scale =
            std::isfinite(after.dpi_scale) ? std::clamp(after.dpi_scale, 0.5f, 3.0f) : ShownPreferences{}.dpi_scale;
        changed.push_back("dpi_scale");
    }
    const auto themes = OfferedThemeIds();
    // The position is checked against the list as offered now; one outside it is ignored and the
    // theme stays.
    if (after.theme_pos != before.theme_pos && after.theme_pos >= 0 && after.theme_pos < int32_t(themes.size())) {
        SetThemeIfOffered(themes[static_cast<size_t>(after.theme_pos)]);
        changed.push_back("appearance");
    }
    if (after.essential_level != before.essential_level) {
        SetInterfaceLevel(after.essential_level ? kInterfaceEssential : kInterfaceComplete, targets.playhead);
        changed.push_back("ui_level");
    }
    InterfaceState().ab_label_mode = std::clamp(after.ab_label_mode, 0, 2);
    if (after.enable_chat_notifications != before.enable_chat_notifications) {
        SetChatNotificationsEnabled(after.enable_chat_notifications);
        changed.push_back("enable_chat_notifications");
    }
    // Goes before the cache step, so when one apply changes both, the frame caches are emptied
    // after the GPU switches took their new values.
    ApplyGpuSwitches(before, after, changed);
    ApplyCacheFields(before, after, targets, slow_decode_changed, changed);
    return changed;
}
