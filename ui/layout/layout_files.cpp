/*
 * Settles which layout file the player starts with, and carries the request for the factory layout
 * from whoever sets it to the code that builds it. PrepareLayoutFiles migrates first, then copies
 * the chosen default, then checks what is left on disk. File calls use error codes instead of
 * exceptions, so a failure turns into an ordinary outcome. The request is a single flag outside
 * the files, cleared when it is read.
 */
#include "ui/layout/layout_files.h"

#include <fstream>
#include <string>
#include <system_error>

#include "foundation/interface_helpers.h"

namespace fs = std::filesystem;

namespace {

// Only the first line of the choice file is a path; a longer one is no path.
constexpr std::streamsize kMostChoiceLineBytes = 4096;

bool g_factory_layout_requested = false;

// Missing, empty or unreadable all mean "no layout to start from".
bool HasUsableLayout(const fs::path& layout) {
    std::error_code error;
    const auto size = fs::file_size(layout, error);
    // On an error file_size returns no real size, so 0 is passed in its place.
    return !LayoutFileMissingOrEmpty(!error, error ? 0 : size);
}

bool ReadChosenLayoutPath(const fs::path& choice_file, std::string& chosen) {
    std::ifstream in(choice_file, std::ios::binary);
    if (!in) return false;
    std::string text(static_cast<size_t>(kMostChoiceLineBytes), '\0');
    in.read(text.data(), kMostChoiceLineBytes);
    text.resize(static_cast<size_t>(in.gcount()));
    const size_t end = text.find('\n');
    // A full buffer without a line end may hold a cut-off path, so it is refused. A shorter file
    // without a line end is accepted whole.
    if (end == std::string::npos && text.size() == static_cast<size_t>(kMostChoiceLineBytes)) return false;
    chosen = text.substr(0, end);
    // A file with Windows line ends gives "a.ini\r" here; the carriage return is not part of the
    // path.
    if (!chosen.empty() && chosen.back() == '\r') chosen.pop_back();
    return !chosen.empty();
}

// A regular file (after following links) of a size a layout can have.
bool IsCopyableLayout(const fs::path& source) {
    std::error_code error;
    if (!fs::is_regular_file(source, error) || error) return false;
    const auto size = fs::file_size(source, error);
    return !error && size <= kMostCopiedLayoutBytes;
}

bool MigrateOnce(const fs::path& folder) {
    std::error_code error;
    const fs::path marker = folder / kLayoutMarkerFileName;
    // When the marker's presence cannot be determined, nothing is removed, so an unreadable folder
    // does not cost the user a layout.
    if (fs::exists(marker, error) || error) return false;
    fs::remove(folder / kLayoutFileName, error);
    fs::remove(folder / kDefaultLayoutChoiceFileName, error);
    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    if (out) out << kLayoutMarkerText;
    return true;
}

bool CopyChosenDefault(const fs::path& folder) {
    const fs::path layout = folder / kLayoutFileName;
    // A layout with content wins over the chosen default, so the copy below replaces at most an
    // empty file.
    if (HasUsableLayout(layout)) return false;
    std::string chosen;
    if (!ReadChosenLayoutPath(folder / kDefaultLayoutChoiceFileName, chosen)) return false;
    const fs::path source = fs::u8path(chosen);
    if (!IsCopyableLayout(source)) return false;
    std::error_code error;
    // The choice may name the layout file itself, directly or through a link; there is nothing to
    // copy then.
    if (fs::equivalent(source, layout, error)) return false;
    // A copy takes its source's mode; the profile's files are the user's alone.
    return fs::copy_file(source, layout, fs::copy_options::overwrite_existing, error) && !error &&
           (fs::permissions(layout, fs::perms(0600), error), !error);
}

}  // namespace

LayoutFilesOutcome PrepareLayoutFiles(const fs::path& profile_folder) {
    LayoutFilesOutcome outcome;
    outcome.migrated = MigrateOnce(profile_folder);
    outcome.copied_default = CopyChosenDefault(profile_folder);
    // Checked after the copy, so a default copied just now counts as usable. A migration asks for
    // the factory layout in any case.
    outcome.factory_layout_wanted = outcome.migrated || !HasUsableLayout(profile_folder / kLayoutFileName);
    return outcome;
}

void RemoveLayoutFilesForReset(const fs::path& profile_folder) {
    std::error_code error;
    // The choice goes first: if it outlived the layout file, the next start would copy the chosen
    // default back in.
    fs::remove(profile_folder / kDefaultLayoutChoiceFileName, error);
    fs::remove(profile_folder / kLayoutFileName, error);
}

void RequestFactoryPanelLayout() { g_factory_layout_requested = true; }

bool TakeFactoryPanelLayoutRequest() {
    const bool requested = g_factory_layout_requested;
    g_factory_layout_requested = false;
    return requested;
}
