/*
 * Checks how many texture bytes a frame counts for, given its kind, pixel type, alpha and the
 * usable GPU paths, and that a wrong ProRes picture empties the clip rings of ProRes textures.
 * Both tests drive process-wide singletons: the first through a scope guard, the second by setting
 * the report fields and a drop hook and then ticking.
 */
#include "media/gpu/frame_texture_bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/cache/vram_clip_ring.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"

namespace {

// Holds the three paths' global flags for one scope. The destructor sets them to off, not back to
// their earlier values, so two of these must not overlap.
struct PathsUsable {
    PathsUsable(bool yuv, bool prores, bool kvbx) {
        TheGpuYuvUpload().ready = yuv;
        TheGpuProRes().usable.store(prores);
        TheKvorGpuDecoder().usable.store(kvbx ? 1 : 0);
    }
    ~PathsUsable() {
        TheGpuYuvUpload().ready = false;
        TheGpuProRes().usable.store(false);
        TheKvorGpuDecoder().usable.store(0);
    }
};

// 10 x 5 gives 50 pixels, so four 8-bit channels come to 200 bytes, half floats to 400 and floats
// to 800. The stored size of 1234 matches none of these, which shows when a result was taken from
// byte_size instead of being worked out.
FrameData Frame(uint32_t kind, int32_t gl_type, bool alpha = true) {
    FrameData frame;
    frame.width = 10;
    frame.height = 5;
    frame.kind = kind;
    frame.gl_type = gl_type;
    frame.has_alpha = alpha;
    frame.byte_size = 1234;
    return frame;
}

}  // namespace

TEST(FrameTextureBytes, ByKindAndWhileEachPathIsUsable) {
    struct Case {
        const char* what;
        FrameData frame;
        bool paths_usable;
        uint64_t bytes;
    };
    // Both frames are of the CPU kind that otherwise costs 200 bytes, so their zero comes from the
    // placeholder flag or the missing height, not from a path being off.
    FrameData placeholder = Frame(kFrameKindCpuPixels, kGlUnsignedByte);
    placeholder.placeholder = true;
    FrameData empty = Frame(kFrameKindCpuPixels, kGlUnsignedByte);
    empty.height = 0;
    const std::vector<Case> cases = {
        {"8-bit pixels, four channels even without alpha", Frame(kFrameKindCpuPixels, kGlUnsignedByte, false), false,
         200},
        {"half pixels", Frame(kFrameKindCpuPixels, kGlHalfFloat), false, 400},
        {"float pixels", Frame(kFrameKindCpuPixels, kGlFloat), false, 800},
        {"a placeholder", placeholder, true, 0},
        {"an empty side", empty, true, 0},
        {"planes, converter ready", Frame(kFrameKindGpuYuv, kGlUnsignedByte), true, 200},
        {"planes, no converter", Frame(kFrameKindGpuYuv, kGlUnsignedByte), false, 0},
        {"ProRes with alpha", Frame(kFrameKindGpuProRes, kGlUnsignedShort), true, 400},
        {"ProRes without alpha", Frame(kFrameKindGpuProRes, kGlUnsignedShort, false), true, 200},
        {"ProRes off", Frame(kFrameKindGpuProRes, kGlUnsignedShort), false, 0},
        {"a .kvbx blob", Frame(kFrameKindGpuOwnFormat, kGlHalfFloat), true, 400},
        {"a .kvbx blob, decoder not usable", Frame(kFrameKindGpuOwnFormat, kGlHalfFloat), false, 0},
        {"another tag: its stored bytes", Frame(FourLetterTag('X', 'Y', 'Z', '1'), kGlUnsignedByte), false, 1234},
    };
    for (const Case& c : cases) {
        const PathsUsable paths(c.paths_usable, c.paths_usable, c.paths_usable);
        EXPECT_EQ(FrameTextureBytes(c.frame), c.bytes) << c.what;
    }
}

TEST(DropProResRingTextures, AWrongPictureEmptiesEveryRingOfItsPacketFrames) {
    std::vector<uint32_t> deleted;
    VramRingEnvironment env;
    env.delete_texture = [&deleted](uint32_t texture) { deleted.push_back(texture); };
    // Texture names are 100 plus the frame number, so the deleted list tells which frames went. At
    // ten bytes per number, frames 1 to 4 make 10 + 20 + 30 + 40 = 100.
    env.upload = [](const FrameData& frame) { return VramUpload{static_cast<uint32_t>(100 + frame.id.frame), false}; };
    env.texture_bytes = [](const FrameData& frame) { return uint64_t(frame.id.frame) * 10; };
    env.budget = 1 << 20;
    VramClipRing ring;
    const auto offer = [&](const std::string& clip, int32_t number, uint32_t kind) {
        auto frame = std::make_shared<FrameData>();
        frame->id = FrameID(clip, number, 0);
        frame->width = frame->height = 4;
        frame->kind = kind;
        frame->pixels = std::make_shared<std::vector<uint8_t>>(64);
        frame->byte_size = 64;
        frame->filled = true;
        frame->state = kFrameStateReady;
        ring.Fill(frame, frame->id.path, number, 0, env);
    };
    offer("/a.mov", 1, kFrameKindGpuProRes);
    offer("/a.mov", 2, kFrameKindCpuPixels);
    offer("/b.mov", 3, kFrameKindGpuProRes);  // parks a's ring
    offer("/b.mov", 4, kFrameKindGpuYuv);
    ASSERT_EQ(ring.vram_bytes(), 100u) << "all four frames in the rings";

    TheGpuProRes().drop_ring_textures = [&] {
        ring.DropEntries([&](VramTextureMap& map) { return DropProResRingTextures(map, env.delete_texture); });
    };
    TheGpuProRes().wrong_picture_seen = true;
    TheGpuProRes().report_pending.store(true);
    TickGpuProRes(false, 24.0, nullptr);
    // The hook refers to the ring and environment on this stack frame, so it has to go before they
    // do.
    TheGpuProRes().drop_ring_textures = nullptr;

    // Frames 3 and 1 are the ProRes ones; their 30 and 10 bytes leave 60 of the 100, of which the
    // parked ring keeps 20 for frame 2.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{103, 101})) << "the active ring's, then the parked one's";
    EXPECT_EQ(ring.vram_bytes(), 60u);
    EXPECT_EQ(ring.TextureOf("/b.mov", 4), 104u);
    EXPECT_EQ(ring.parked().at("/a.mov").bytes, 20u);
    EXPECT_EQ(ring.parked().at("/a.mov").textures.count(1), 0u);
    EXPECT_TRUE(TakeGpuProResOffNotice());
    EXPECT_FALSE(TakeGpuProResOffNotice()) << "taken once";
}
