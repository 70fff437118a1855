/*
 * Does the process-wide set-up in a fixed order: the compression cache folder is moved first, then
 * the allocation routines, key map, naming rules and FFmpeg's logging follow.
 */
#include "app/startup/library_set_up.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

#include "app/startup/naming_rules_start_up.h"
#include "foundation/debug_log.h"
#include "foundation/folder_migration.h"
#include "media/cache/compression_cache.h"
#include "media/decode/decode_scratch.h"
#include "ui/keymap_file.h"

namespace {

void MoveCompressionCacheFolder() {
    const std::string legacy_root = LegacyCompressionCacheRoot();
    const std::string current_root = DefaultCompressionCacheRoot();
    // With either root unknown nothing is moved.
    if (legacy_root.empty() || current_root.empty()) return;
    const FolderMigrationReport report = MigrateCompressionCacheFolder(legacy_root, current_root);
    if (!report.text.empty()) WriteInfoLog(report.text);
}

}  // namespace

void QuietMovieLibrary() { av_log_set_level(AV_LOG_QUIET); }

std::string MovieLibraryVersionLine() {
    const unsigned version = avcodec_version();
    // The number packs major, minor and micro as 16, 8 and 8 bits: 0x3C1F66 gives 0x3C = 60 and
    // 0x1F = 31, shown as "60.31".
    return std::string("FFmpeg ") + av_version_info() + " (libavcodec " + std::to_string(version >> 16) + "." +
           std::to_string((version >> 8) & 0xFFu) + ")";
}

void PrepareLibrariesAndLists() {
    MoveCompressionCacheFolder();
    InstallLargeBufferPoolRoutines();
    // The default keymap file; bindings of older files are brought up to date
    // by the full reader once it exists.
    LoadKeymap("", true);
    LoadProfileNamingRules();
    QuietMovieLibrary();
    WriteInfoLog(MovieLibraryVersionLine());
}
