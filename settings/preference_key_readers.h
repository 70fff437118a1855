#pragma once
// The catalogued keys whose value alone does not say how to read or write them:
// groups read by another part's reader, keys with rules of their own, and what
// some keys set in motion once read. Only the catalogue uses these; readers
// that another part keeps beside its own state (the interface state, the
// console, the roles) are named by the catalogue from their own headers.
#include <nlohmann/json_fwd.hpp>

#include "settings/paint_tools_key.h"

namespace detail {

// The settings file's members these readers and writers take, as their
// entries in the catalogue name them.
inline constexpr const char* kSavedByVersionKey = "saved_by_version";
inline constexpr const char* kOnionSkinKey = "onion_skin";
inline constexpr const char* kLaserColorKey = "laser_color";
inline constexpr const char* kSlowDecodeTierKey = "slow_decode_tier";
inline constexpr const char* kSlowDecodeTierMigratedKey = "slow_decode_tier_migrated";
inline constexpr const char* kInfoBarKey = "info_bar";
inline constexpr const char* kRamLimitChosenKey = "ram_limit_chosen";
inline constexpr const char* kOcioConfigKey = "ocio_config";
inline constexpr const char* kOcioViewKey = "ocio_view";
inline constexpr const char* kDismissedNoticesKey = "dismissed_notices";

void ReadSavedByVersionKey(const nlohmann::json& settings);
void WriteSavedByVersionKey(nlohmann::json& settings);

void ReadOpenInRunningPlayerKey(const nlohmann::json& settings);
void ReadUpdateKeys(const nlohmann::json& settings);
void WriteUpdateKeys(nlohmann::json& settings);

void ReadOnionSkinKey(const nlohmann::json& settings);
void WriteOnionSkinKey(nlohmann::json& settings);
void ReadPaintToolsKey(const nlohmann::json& settings);
void WritePaintToolsKey(nlohmann::json& settings);
void ReadLaserColorKey(const nlohmann::json& settings);
void WriteLaserColorKey(nlohmann::json& settings);
void ReadWatermarkLayoutKeys(const nlohmann::json& settings);
void WriteWatermarkLayoutKeys(nlohmann::json& settings);

// The GPU decode switches, kvor_gpu_decode, gpu_yuv_upload and gpu_video_decode, as one group.
void ReadGpuDecodeKeys(const nlohmann::json& settings);
void WriteGpuDecodeKeys(nlohmann::json& settings);
void ReadSlowDecodeTierKeys(const nlohmann::json& settings);
void WriteSlowDecodeTierKeys(nlohmann::json& settings);
void ReadDictatedNotesKey(const nlohmann::json& settings);
void WriteDictatedNotesKey(nlohmann::json& settings);
void ReadInfoBarKey(const nlohmann::json& settings);
void WriteInfoBarKey(nlohmann::json& settings);
void WriteRamLimitChosenKey(nlohmann::json& settings);
void ReadOcioConfigKey(const nlohmann::json& settings);
void WriteOcioConfigKey(nlohmann::json& settings);
void ReadOcioViewKey(const nlohmann::json& settings);
void WriteOcioViewKey(nlohmann::json& settings);

void ReadDismissedNoticesKey(const nlohmann::json& settings);
void WriteDismissedNoticesKey(nlohmann::json& settings);

void ReadTimelineShownKey(const nlohmann::json& settings);
void WriteTimelineShownKey(nlohmann::json& settings);
// Kept aside for the restore; the save builds it from the live playlist.
void ReadLastSessionKey(const nlohmann::json& settings);

void ReadContactSheetPositionsKey(const nlohmann::json& settings);
void WriteContactSheetPositionsKey(nlohmann::json& settings);
void ReadContactSheetSettingsKeys(const nlohmann::json& settings);
void WriteContactSheetSettingsKeys(nlohmann::json& settings);

// Run after their key was read.
void SettleCacheBitDepth();
void MirrorChatNotifications();
void ShowLeftPanelIfPinned();
void ShowRightPanelIfPinned();
void ShowTopBarIfPinned();

}  // namespace detail
