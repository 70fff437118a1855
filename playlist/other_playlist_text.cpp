#include "playlist/other_playlist_text.h"

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "media/readers/file_kind.h"
#include "playlist/csv_playlist_reader.h"
#include "playlist/otio_reader.h"

namespace {

void KeepFilesOnly(std::vector<std::string> found, OtherPlaylistPaths& result) {
    for (std::string& path : found) (IsWebAddress(path) ? result.refused : result.paths).push_back(std::move(path));
    if (!result.refused.empty())
        result.error = std::to_string(result.refused.size()) +
                       " address(es) left out: only media files on disk can be opened from a playlist";
}

}  // namespace

bool OtherPlaylistKindOf(std::string_view path, OtherPlaylistKind& kind) {
    const std::string extension = FileExtensionNoDot(path);
    if (extension == "otio") {
        kind = OtherPlaylistKind::Otio;
        return true;
    }
    if (extension == "csv") {
        kind = OtherPlaylistKind::Csv;
        return true;
    }
    return false;
}

OtherPlaylistPaths ParseOtherPlaylistText(std::string_view text, OtherPlaylistKind kind) {
    OtherPlaylistPaths result;
    std::vector<std::string> found;
    if (kind == OtherPlaylistKind::Otio) {
        const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded()) {
            result.error = "not JSON: no OTIO timeline";
            return result;
        }
        found = ReadOtioPaths(root);
    } else if (!ReadCsvPaths(text, found, result.error)) {
        return result;
    }
    result.ok = true;
    KeepFilesOnly(std::move(found), result);
    return result;
}
