// Strokes drawn from their raster: text strokes and invisible ones never ask
// the cache; the others are drawn tinted, clipped to whole pixels.
#include "ui/media_panel/stroke_raster_draw.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

// Stands in for the real cache by answering with a fixed raster, or with none once the optional is
// reset. It records how often it was asked and with which clip, so the test can tell a stroke
// refused before the lookup from one whose lookup found nothing.
class FakeRasterCache : public StrokeRasterCache {
public:
    std::optional<StrokeRaster> RasterFor(const Stroke&, const StrokeRasterView&, const ImVec4& clip) override {
        ++asked;
        last_clip = clip;
        return raster;
    }
    int asked = 0;
    ImVec4 last_clip;
    // The id 7 names no real texture. It serves as a marker to look for in the draw commands.
    std::optional<StrokeRaster> raster = StrokeRaster{reinterpret_cast<ImTextureID>(7), 10, 20, 30, 40};
};

TEST(DrawStrokeRasterTest, OnlyVisibleNonTextStrokesAreDrawnFromTheCache) {
    struct Case {
        const char* name;
        int32_t kind;
        float opacity;
        bool has_raster;
        bool drawn;
        int asked;
    };
    const Case cases[] = {
        {"brush", kStrokeBrush, 0.5f, true, true, 1},
        {"text", kStrokeText, 1.0f, true, false, 0},
        {"invisible", kStrokeArrow, 0.0f, true, false, 0},
        {"no raster", kStrokeShape, 1.0f, false, false, 1},
    };
    testsupport::HeadlessFrames frames;
    for (const Case& c : cases) {
        FakeRasterCache cache;
        // With the optional empty the lookup still counts: "no raster" expects one ask and no
        // drawing, while "text" expects no ask at all.
        if (!c.has_raster) cache.raster.reset();
        Stroke stroke;
        stroke.type = c.kind;
        bool drawn = false;
        int before = 0;
        int after = 0;
        frames.Step(ImVec2(-1, -1), false, [&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            // The edges are fractional on purpose, so that widening to whole pixels shows: 1.5
            // must reach the cache as 1, and 20.7 as 21.
            list->PushClipRect(ImVec2(1.5f, 2.5f), ImVec2(10.2f, 20.7f));
            // The count before the call is also the index of the first vertex the call adds, which
            // the colour check reads. An opacity of 0.5 gives 127.5 of 255, expected as 128.
            before = list->VtxBuffer.Size;
            drawn = DrawStrokeRaster(list, stroke, StrokeRasterView{}, ImVec4(1, 0, 0, 0.2f), c.opacity, &cache);
            after = list->VtxBuffer.Size;
            if (drawn) {
                bool raster_texture = false;
                for (const ImDrawCmd& cmd : list->CmdBuffer)
                    raster_texture |= cmd.TextureId == reinterpret_cast<ImTextureID>(7);
                EXPECT_TRUE(raster_texture) << c.name;
                // Red at the stroke's opacity; the colour's own alpha is not used.
                EXPECT_EQ(list->VtxBuffer[before].col, IM_COL32(255, 0, 0, 128)) << c.name;
            }
            list->PopClipRect();
        });
        EXPECT_EQ(drawn, c.drawn) << c.name;
        EXPECT_EQ(after > before, c.drawn) << c.name;
        EXPECT_EQ(cache.asked, c.asked) << c.name;
        // Without an ask last_clip was never filled in, so there is nothing to compare.
        if (cache.asked > 0) {
            EXPECT_EQ(cache.last_clip.x, 1.0f) << c.name;
            EXPECT_EQ(cache.last_clip.w, 21.0f) << c.name;
        }
    }
}

}  // namespace
