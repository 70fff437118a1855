// Seeds: a shot list, an edit decision list and an OTIO timeline as other
// tools write them (the player writes none of the three, so each is the
// smallest whole document of its kind).
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"

namespace {

nlohmann::json OtioClip(const std::string& url) {
    return {{"OTIO_SCHEMA", "Clip.2"},
            {"name", url.substr(url.rfind('/') + 1)},
            {"media_reference", {{"OTIO_SCHEMA", "ExternalReference.1"}, {"target_url", url}}}};
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    const nlohmann::json timeline = {
        {"OTIO_SCHEMA", "Timeline.1"},
        {"name", "cut"},
        {"tracks",
         {{"OTIO_SCHEMA", "Stack.1"},
          {"children",
           {{{"OTIO_SCHEMA", "Track.1"},
             {"kind", "Video"},
             {"children", {OtioClip("/shots/sh010.mov"), OtioClip("file:///shots/sh020.mov")}}},
            {{"OTIO_SCHEMA", "Track.1"}, {"kind", "Audio"}, {"children", {OtioClip("/shots/mix.wav")}}}}}}}};
    return {
        {"shots.csv", "Shot,Path,Notes\nsh010,/shots/sh010.mov,\"first, cut\"\nsh020,/shots/sh020.exr,\n"},
        {"cut.edl",
         "TITLE: CUT\nFCM: NON-DROP FRAME\n\n"
         "001  SH010    V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
         "* FROM CLIP NAME: sh010.mov\n"
         "002  SH020    V     D    012 01:00:05:00 01:00:07:00 00:00:02:00 00:00:04:00\n"
         "* FROM CLIP NAME: sh020.mov\n"},
        {"cut.otio", timeline.dump(2)},
    };
}
