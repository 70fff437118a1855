#include "playlist/other_playlist_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/readers/file_kind.h"
#include "playlist/csv_playlist_reader.h"
#include "playlist/otio_reader.h"

namespace {

void KeepFilesOnly(std::vector<std::string> found, OtherPlaylistResult& result) {
    for (std::string& path : found) (IsWebAddress(path) ? result.refused : result.paths).push_back(std::move(path));
    if (!result.refused.empty())
        result.error = std::to_string(result.refused.size()) +
                       " address(es) left out: only media files on disk can be opened from a playlist";
}

}  // namespace

std::string PlaylistExtensionOf(std::string_view path) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return LowercaseAscii(name.substr(dot + 1));
}

bool OtherPlaylistKindOf(std::string_view path, PlaylistFormats::Kind& kind) {
    const std::string extension = PlaylistExtensionOf(path);
    if (extension == "otio") {
        kind = PlaylistFormats::Kind::Otio;
        return true;
    }
    if (extension == "csv") {
        kind = PlaylistFormats::Kind::Csv;
        return true;
    }
    if (extension == "edl") {
        kind = PlaylistFormats::Kind::Edl;
        return true;
    }
    return false;
}

std::vector<std::string> ReadEdlClipNames(std::string_view text) {
    constexpr std::string_view kMarker = "* FROM CLIP NAME:";
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const size_t marker = line.find(kMarker);
        if (marker != std::string_view::npos) {
            std::string_view name = line.substr(marker + kMarker.size());
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
            if (!name.empty()) names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

OtherPlaylistResult ParseOtherPlaylistText(std::string_view text, PlaylistFormats::Kind kind) {
    OtherPlaylistResult result;
    std::vector<std::string> found;
    if (kind == PlaylistFormats::Kind::Otio) {
        const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded()) {
            result.error = "not JSON: no OTIO timeline";
            return result;
        }
        found = OtioMediaPaths(root);
    } else if (kind == PlaylistFormats::Kind::Edl) {
        found = ReadEdlClipNames(text);
    } else if (!ReadCsvPaths(text, found, result.error)) {
        return result;
    }
    result.ok = true;
    KeepFilesOnly(std::move(found), result);
    return result;
}
