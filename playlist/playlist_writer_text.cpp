// The text forms of a playlist document and the escaping of paths that are
// not UTF-8.
#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "playlist/playlist_writer.h"
#include "foundation/json_text.h"

namespace {

constexpr int kKeptIndent = 4;

// exchange sets the flag and returns its old value in one step, so when several threads save at
// once a single one gets false and logs.
void LogEscapedPathOnce(const std::string& escaped) {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    WriteWarningLog("[Playlist] The media path " + escaped +
                    " is not UTF-8; it is saved with %XX escapes for its odd bytes (and for \"%\"), which "
                    "the player turns back into the same bytes when the playlist is opened again.");
}

}  // namespace

std::string EscapeNonUtf8Path(std::string_view path) {
    std::string escaped = EscapeIllFormedPath(path);
    // A difference means that the path was ill-formed. For example, the bytes a, %, FF become
    // "a%25%FF" and are logged, while a valid "a%b" stays as it is, without a message.
    if (escaped != path) LogEscapedPathOnce(escaped);
    return escaped;
}

std::string PlaylistDocumentText(const nlohmann::json& document, PlaylistTextForm form) {
    if (form == PlaylistTextForm::kCompact) return JsonText(document);
    return JsonText(document, kKeptIndent) + "\n";
}
