// libFuzzer target for the readers of playlists written by other tools: any
// bytes as an OTIO document, a CSV shot list and a CMX EDL. Nothing may crash, read
// out of bounds, hang or run out of stack; every path handed back is valid
// UTF-8 for CSV text, and addresses never come back as paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "media/readers/file_kind.h"
#include "playlist/csv_playlist_reader.h"
#include "playlist/other_playlist_text.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckFilesOnly(const OtherPlaylistResult& read) {
    Check(read.ok || read.paths.empty());
    Check(read.ok || !read.error.empty());
    for (const std::string& path : read.paths) Check(!IsWebAddress(path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string repaired = TextAsUtf8(text);
    Check(TextAsUtf8(repaired) == repaired);  // the repair gives valid UTF-8

    CheckFilesOnly(ParseOtherPlaylistText(text, PlaylistFormats::Kind::Otio));
    CheckFilesOnly(ParseOtherPlaylistText(text, PlaylistFormats::Kind::Edl));
    ReadEdlClipNames(text);
    const OtherPlaylistResult csv = ParseOtherPlaylistText(text, PlaylistFormats::Kind::Csv);
    CheckFilesOnly(csv);
    for (const std::string& path : csv.paths) Check(!path.empty() && TextAsUtf8(path) == path);
    return 0;
}
