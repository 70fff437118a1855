// What a clip's route record says under GPU video decode, from the decoder's
// own answers: the card's interface when its frames came from the card,
// else why the processor decodes it.
#include <gtest/gtest.h>

#include <functional>

#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"
#include "media/gpu/gpu_video_decode.h"

namespace {

TEST(GpuRouteReasons, EachDecoderAnswerGivesItsWords) {
    const struct {
        const char* route;
        const char* reason;
        bool live;
        std::function<void(GpuDecodeSlotState&)> set;
    } cases[] = {
        {"vaapi", "", true, [](GpuDecodeSlotState& s) { s.active = s.hardwareFrameSeen = true; }},
        {"cpu", "the graphics card refused this film at its open", true,
         [](GpuDecodeSlotState& s) { s.active = s.softwareFramesOnCard = true; }},
        {"cpu", "the graphics card failed on this film: the processor decodes it", true,
         [](GpuDecodeSlotState& s) { s.refusedPath = "/m/clip.mov"; }},
        {"cpu", "a bit depth this graphics card's decoder does not take", true,
         [](GpuDecodeSlotState& s) { s.verdict = gpu_decode::kVerdictBitDepth; }},
        {"cpu", "the graphics card refused a film of this kind and size before", true,
         [](GpuDecodeSlotState& s) { s.verdict = gpu_decode::kVerdictFailedRecently; }},
        {"cpu", "opened before the GPU path was ready (taken at its next seek or film)", true,
         [](GpuDecodeSlotState&) {}},
        {"cpu", "the graphics card's video memory left for its decoders is taken", true,
         [](GpuDecodeSlotState& s) { s.settled = s.refusedForMemory = true; }},
        {"cpu", "the graphics card's decoders are all in use", true, [](GpuDecodeSlotState& s) { s.settled = true; }},
        // The clip opened on the card, then the path went down.
        {"cpu", "the GPU path is not ready", false, [](GpuDecodeSlotState& s) { s.active = true; }},
    };
    for (const auto& c : cases) {
        GpuDecodeSlotState state;
        state.engineKind = gpu_decode::kEngineVaapi;
        state.trackFilm = true;
        c.set(state);
        RecordGpuRouteOfFrame(state, "/m/clip.mov", c.live);
        const ClipGpuRoute route = ClipGpuRouteOf("/m/clip.mov");
        EXPECT_EQ(route.route, c.route) << c.reason;
        EXPECT_EQ(route.reason, c.reason);
    }
    // Nothing on and never on the card: no record is made.
    GpuDecodeSlotState idle;
    RecordGpuRouteOfFrame(idle, "/m/other.mov", false);
    EXPECT_EQ(ClipGpuRouteOf("/m/other.mov").route, "");
}

}  // namespace
