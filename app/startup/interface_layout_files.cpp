/*
 * Settles which layout file the interface starts from and tells the caller when the factory layout
 * is needed instead. The migration runs before the default layout is applied, because it removes
 * both files the second step reads.
 */
#include "app/startup/interface_layout_files.h"

#include <fstream>
#include <string>
#include <system_error>

#include "app/startup/window_start_up.h"

namespace fs = std::filesystem;

namespace {

bool g_factory_layout_requested = false;

// Missing, empty or unreadable all mean "no layout to start from".
bool HasUsableLayout(const fs::path& layout) {
    std::error_code error;
    const auto size = fs::file_size(layout, error);
    // The error is tested as well as the size: on failure file_size returns the largest value,
    // which would pass as non-empty.
    return !error && size > 0;
}

// The first line of the pointer file, without a trailing carriage return.
bool ReadChosenLayoutPath(const fs::path& pointer_file, std::string& chosen) {
    std::ifstream in(pointer_file, std::ios::binary);
    if (!in || !std::getline(in, chosen)) return false;
    // Binary reading keeps the carriage return, so a line ending in "\r\n" would otherwise give a
    // path that matches no file.
    if (!chosen.empty() && chosen.back() == '\r') chosen.pop_back();
    return !chosen.empty();
}

}  // namespace

bool MigrateInterfaceLayoutOnce(const fs::path& profile_folder) {
    const fs::path marker = profile_folder / kLayoutMigrationMarkerName;
    std::error_code error;
    if (fs::exists(marker, error)) return false;
    fs::remove(profile_folder / kInterfaceLayoutFileName, error);
    fs::remove(profile_folder / kDefaultLayoutPointerName, error);
    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    if (out) out << kLayoutMigrationMarkerText;
    return true;
}

bool ApplyDefaultLayoutFile(const fs::path& profile_folder) {
    const fs::path layout = profile_folder / kInterfaceLayoutFileName;
    if (!HasUsableLayout(layout)) {
        std::string chosen;
        std::error_code error;
        if (ReadChosenLayoutPath(profile_folder / kDefaultLayoutPointerName, chosen) &&
            fs::is_regular_file(fs::path(chosen), error)) {
            fs::copy_file(fs::path(chosen), layout, fs::copy_options::overwrite_existing, error);
        }
    }
    // Measured again after the copy, so a failed copy or an empty chosen file still asks for the
    // factory layout.
    return !HasUsableLayout(layout);
}

bool PrepareInterfaceLayoutFiles(const fs::path& profile_folder) {
    // Both results are stored first, since calling the two inside the || would skip the second
    // step after a migration.
    const bool migrated = MigrateInterfaceLayoutOnce(profile_folder);
    const bool no_layout = ApplyDefaultLayoutFile(profile_folder);
    return migrated || no_layout;
}

void RequestFactoryLayout() { g_factory_layout_requested = true; }

bool TakeFactoryLayoutRequest() {
    const bool requested = g_factory_layout_requested;
    g_factory_layout_requested = false;
    return requested;
}
