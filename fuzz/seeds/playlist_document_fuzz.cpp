// Seeds: playlist files as the playlist writer saves them, in both text forms.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"
#include "playlist/playlist_writer.h"

namespace {

PlaylistItem Row(const std::string& path, const std::string& note, int32_t in_frame, int32_t out_frame) {
    PlaylistItem row;
    row.path = path;
    row.notes = note;
    row.in_frame = in_frame;
    row.out_frame = out_frame;
    row.display_name = path.substr(path.rfind('/') + 1);
    row.version_label = "v003";
    return row;
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back(WritePlaylistRowJson(Row("/shots/sh010/sh010_v003.mov", "Warmer sky", 10, 90)));
    rows.push_back(WritePlaylistRowJson(Row("/shots/sh020/plate.%04d.exr", "", -1, -1)));
    FramingGuides guides;
    guides.safe_areas = true;
    const nlohmann::json document = WritePlaylistHeaderJson(1, rows, nlohmann::json::array(), guides);
    // With no rows, -1 is the one current_idx the document target's range check lets through.
    const nlohmann::json empty = WritePlaylistHeaderJson(-1, nlohmann::json::array(), nlohmann::json::array(), {});
    return {
        {"kept.qjl", PlaylistDocumentText(document, PlaylistTextForm::kKept)},
        {"autosave.qjl", PlaylistDocumentText(document, PlaylistTextForm::kCompact)},
        {"empty.qjl", PlaylistDocumentText(empty, PlaylistTextForm::kKept)},
    };
}
