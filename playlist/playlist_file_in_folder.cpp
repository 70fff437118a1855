/*
 * Picks a free playlist file name in a folder without creating anything. The stem of the current
 * playlist file is cleaned, joined to the folder and tried plain, then with rising numbers. A
 * candidate counts as free only when neither the file nor its attachments folder exists, so the
 * two can be written side by side under one name.
 */
#include "playlist/playlist_file_in_folder.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "playlist/note_images.h"

namespace {

constexpr int kLastNumberedCandidate = 999;

std::string StemOfPlaylistFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "cut.v2.qjl" gives "cut.v2". A dot in first place is kept, so
    // ".qjl" stays whole.
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name) {
        // Without the cast, bytes of non-ASCII UTF-8 letters would be negative where char is
        // signed and would be replaced as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || std::string_view(":\"*<>?|").find(c) != std::string_view::npos) c = '_';
    }
    return name.empty() ? "playlist" : name;
}

bool PathTaken(const std::string& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a dangling symbolic link still takes the
    // name.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status);
}

bool CandidateFree(const std::string& folder, const std::string& candidate) {
    return !PathTaken(candidate) && !PathTaken(JoinFolderAndName(folder, AttachmentsFolderBeside(candidate)));
}

}  // namespace

std::string JoinFolderAndName(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string PlaylistFileNameInFolder(const std::string& folder, const std::string& current_playlist_file) {
    const std::string stem = StemOfPlaylistFile(current_playlist_file);
    const std::string first = JoinFolderAndName(folder, stem + ".qjl");
    if (CandidateFree(folder, first)) return first;
    // The last number is checked like the others: a folder that holds them
    // all gets no file rather than losing one of its playlists.
    for (int number = 2; number <= kLastNumberedCandidate; ++number) {
        const std::string candidate = JoinFolderAndName(folder, stem + " (" + std::to_string(number) + ").qjl");
        if (CandidateFree(folder, candidate)) return candidate;
    }
    return {};
}
