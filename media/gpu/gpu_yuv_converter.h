#pragma once
// Turns a planes buffer (the "GYU1" layout of PlaneLayout) into an RGB texture
// on the graphics card with one OpenGL 4.3 compute dispatch: the planes go up
// as unsigned-integer textures, the shader applies the YUV matrix, the code
// range, the depth and the 4:2:0 chroma placement. Main thread only, with the
// player's context current; every failure leaves its reason in Error().
#include <cstdint>
#include <memory>
#include <string>

#include "media/gpu/gl_proc_lookup.h"
#include "media/gpu/plane_layout.h"

inline constexpr int kGpuYuvOutputRgba8 = 0;
inline constexpr int kGpuYuvOutputRgb10A2 = 1;
inline constexpr int kGpuYuvOutputRgba16 = 2;

struct GpuYuvGl;  // the entry points, loaded by Init

class GpuYuvConverter {
public:
    GpuYuvConverter();
    ~GpuYuvConverter();  // makes no GL call: the owner calls ReleaseAll first
    GpuYuvConverter(const GpuYuvConverter&) = delete;
    GpuYuvConverter& operator=(const GpuYuvConverter&) = delete;

    // Loads the entry points, checks for OpenGL 4.3, builds the three
    // programs and runs the self-test; true when ready.
    bool Init(GlProcLookup lookup);
    // Converts the planes buffer of exactly `length` bytes into `target`,
    // which already has storage of the picture's size (AllocateTarget).
    bool Convert(const uint8_t* buffer, uint64_t length, uint32_t target);
    // Fresh storage for `texture`: kind 0 RGBA8, 1 RGB10_A2, 2 RGBA16.
    bool AllocateTarget(uint32_t texture, int32_t width, int32_t height, int kind);
    // Drops the plane textures and staging buffers; the programs stay.
    void ReleaseTextures();
    // Drops every GL object and clears ready.
    void ReleaseAll();
    // Runs the eight reference conversions against a CPU computation.
    bool SelfTest();

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    uint64_t PlaneTextureBytes() const;
    uint64_t StagingBytes() const;
    bool HoldsTextures() const { return PlaneTextureBytes() > 0 || StagingBytes() > 0; }
    int32_t LargestTextureSide() const { return largest_texture_; }

private:
    struct Program {
        uint32_t name = 0;
        int32_t size = -1, shift = -1, two_planes = -1, sample_shift = -1, m = -1, off = -1, alpha = -1,
                alpha_scale = -1, row_plan = -1;
    };
    struct PlaneSet {
        uint32_t textures[4] = {0, 0, 0, 0};
        uint32_t rows = 0;  // chroma halved down: the chroma rows of each picture row
        bool rows_filled = false;
        PlaneLayout header;
        uint64_t bytes = 0;
        uint64_t stamp = 0;
    };
    struct Staging {
        uint32_t buffer = 0;
        void* mapped = nullptr;
        void* fence = nullptr;
        uint64_t capacity = 0;
    };

    bool Fail(const std::string& text);
    void DrainErrors();
    bool BuildProgram(int kind);
    PlaneSet* PlaneTexturesFor(const PlaneLayout& header);
    void ReleaseSet(PlaneSet& set);
    void FillChromaRows(PlaneSet& set);
    void ReleaseStaging();
    uint32_t StagePlanes(const uint8_t* bytes, uint64_t length);
    bool Dispatch(const PlaneLayout& header, const PlaneSet& set, uint32_t target);
    bool SelfTestCase(int index);

    std::unique_ptr<GpuYuvGl> gl_;
    Program programs_[3];
    PlaneSet sets_[2];
    uint64_t use_counter_ = 0;
    Staging staging_[2];
    int staging_index_ = 0;
    int32_t largest_texture_ = 0;
    bool staging_on_ = false;
    bool persistent_allowed_ = true;
    bool ready_ = false;
    std::string error_;
};

// The RGB a shader computes for one pixel of `header`'s planes, as 0..1
// values: the reference the self-test and the tests compare with.
void ReferenceYuvToRgb(const PlaneLayout& header, const uint8_t* buffer, uint32_t x, uint32_t y, double rgb[3]);

// True when the vendor or renderer names an Intel card, in any case.
bool IsIntelCardName(const std::string& vendor, const std::string& renderer);
