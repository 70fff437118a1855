// libFuzzer target for the playlist document parse: any bytes as the text of
// a playlist file. Nothing may crash, read out of bounds, hang or run out of
// stack; a document that is taken must save, as the playlist manager saves
// it, to a text that is taken again and saves to the very same bytes, so
// repeated saves never drift or lose what the first read kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "playlist/playlist_document.h"
#include "playlist/playlist_writer.h"
#include "tests/playlist/saved_playlist_of_document.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PlaylistDocumentParse first = ParsePlaylistDocument(text);
    Check(first.ok() == first.message.empty());
    if (!first.ok()) {
        Check(first.document.rows.empty());
        return 0;
    }
    const PlaylistDocument& document = first.document;
    Check(document.current_idx >= -1 && document.current_idx < static_cast<int64_t>(document.rows.size()));

    for (PlaylistTextForm form : {PlaylistTextForm::kKept, PlaylistTextForm::kCompact}) {
        const std::string saved = PlaylistDocumentText(testsupport::SavedPlaylistJson(document), form);
        const PlaylistDocumentParse second = ParsePlaylistDocument(saved);
        Check(second.ok());
        Check(second.document.rows.size() == document.rows.size());
        Check(PlaylistDocumentText(testsupport::SavedPlaylistJson(second.document), form) == saved);
    }
    return 0;
}
