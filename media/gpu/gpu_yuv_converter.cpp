/*
 * Uploads the planes of one picture as integer textures and runs a compute shader over them that
 * writes RGB into a target texture. Init must succeed first: it loads the GL functions, builds one
 * program per output kind and compares test pictures with a CPU reference. Convert then parses the
 * buffer, finds or creates a texture set, uploads through a staging buffer or straight from
 * memory, dispatches, and restores most of the GL state it changed. Two texture sets and two
 * staging buffers persist between calls, so they are freed explicitly while the context is still
 * current. Failures return false or null, mostly with a text in error_.
 */
#include "media/gpu/gpu_yuv_converter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "media/gpu/chroma_row_plan.h"
#include "media/gpu/gpu_compute_entry_points.h"
#include "media/gpu/yuv_plane_maths.h"

// The entry points the converter calls, in lookup order; all but the last are
// required.
// clang-format off
#define DOVRANE_YUV_GL_REQUIRED(X)                                                                                     \
    X(decltype(&::glGetIntegerv), glGetIntegerv)                                                                       \
    X(decltype(&::glGetError), glGetError)                                                                             \
    X(PFNGLCREATESHADERPROC, glCreateShader) X(PFNGLSHADERSOURCEPROC, glShaderSource) X(                               \
        PFNGLCOMPILESHADERPROC, glCompileShader) X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                \
        X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) X(PFNGLDELETESHADERPROC, glDeleteShader) X(                   \
            PFNGLCREATEPROGRAMPROC, glCreateProgram) X(PFNGLATTACHSHADERPROC, glAttachShader)                          \
            X(PFNGLLINKPROGRAMPROC, glLinkProgram) X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) X(                         \
                PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)            \
                X(PFNGLUSEPROGRAMPROC, glUseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) X(           \
                    PFNGLUNIFORM1UIPROC, glUniform1ui) X(PFNGLUNIFORM2UIPROC, glUniform2ui)                            \
                    X(PFNGLUNIFORM1FPROC, glUniform1f) X(PFNGLUNIFORM3FPROC, glUniform3f) X(                           \
                        PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) X(PFNGLDISPATCHCOMPUTEPROC, glDispatchCompute)  \
                        X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier) X(PFNGLBINDIMAGETEXTUREPROC, glBindImageTexture) X( \
                            decltype(&::glGenTextures), glGenTextures) X(decltype(&::glDeleteTextures),                \
                                                                         glDeleteTextures)                             \
                            X(decltype(&::glBindTexture), glBindTexture) X(PFNGLACTIVETEXTUREPROC, glActiveTexture) X( \
                                decltype(&::glTexParameteri), glTexParameteri)                                         \
                                X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D) X(decltype(&::glTexImage2D), glTexImage2D) X( \
                                    decltype(&::glTexSubImage2D), glTexSubImage2D)                                     \
                                    X(decltype(&::glPixelStorei), glPixelStorei) X(PFNGLBINDBUFFERPROC, glBindBuffer)  \
                                        X(decltype(&::glGetTexImage), glGetTexImage)                                   \
                                            X(decltype(&::glGetTexLevelParameteriv), glGetTexLevelParameteriv)         \
                                                X(decltype(&::glGetString), glGetString)                               \
                                                    X(PFNGLGENBUFFERSPROC, glGenBuffers)                               \
                                                        X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
                                                            X(PFNGLBUFFERDATAPROC, glBufferData)                       \
                                                                X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)           \
                                                                    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)             \
                                                                        X(PFNGLFENCESYNCPROC, glFenceSync) X(          \
                                                                            PFNGLCLIENTWAITSYNCPROC, glClientWaitSync) \
                                                                            X(PFNGLDELETESYNCPROC, glDeleteSync)
// clang-format on

struct GpuYuvGl {
// Pointers start null, so the release functions can test them and do nothing when Init never
// loaded anything.
#define DOVRANE_YUV_GL_MEMBER(type, name) type name = nullptr;
    DOVRANE_YUV_GL_REQUIRED(DOVRANE_YUV_GL_MEMBER)
#undef DOVRANE_YUV_GL_MEMBER
    PFNGLBUFFERSTORAGEPROC glBufferStorage = nullptr;
};

namespace {

// Must equal local_size_x and local_size_y in the shader text, which spells out 16 itself.
// Dispatch divides the picture by this number, so changing one alone would leave pixels unwritten
// or run groups for nothing.
constexpr GLuint kWorkGroupSide = 16;
// The texture units a conversion reads: the four planes and the chroma rows of each picture row.
constexpr int kPlaneUnits = 5;
// Staging capacities are rounded up to a multiple of this, so a slightly longer frame can often
// reuse the buffer it finds.
constexpr uint64_t kStagingGranule = 4096;

// Looks up every name even after one is missing, and returns false if a required one was null.
// glBufferStorage stays outside that result: without it StagePlanes falls back to streaming
// buffers.
bool LoadYuvEntryPoints(GlProcLookup lookup, GpuYuvGl& gl) {
    if (lookup == nullptr) return false;
    bool all = true;
// clang-format off
#define DOVRANE_YUV_GL_LOAD(type, name)              \
    gl.name = reinterpret_cast<type>(lookup(#name)); \
    all = all && gl.name != nullptr;
    // clang-format on
    DOVRANE_YUV_GL_REQUIRED(DOVRANE_YUV_GL_LOAD)
#undef DOVRANE_YUV_GL_LOAD
    gl.glBufferStorage = reinterpret_cast<PFNGLBUFFERSTORAGEPROC>(lookup("glBufferStorage"));
    return all;
}

// The layout qualifier compiled into the shader. It has to name the same format as ImageFormat
// gives for the same kind, because Dispatch binds the target with that one; both treat any kind
// other than the first two as 16 bits per channel.
const char* ImageFormatWord(int kind) {
    return kind == kGpuYuvOutputRgba8 ? "rgba8" : kind == kGpuYuvOutputRgb10A2 ? "rgb10_a2" : "rgba16";
}

GLenum ImageFormat(int kind) {
    return kind == kGpuYuvOutputRgba8 ? GL_RGBA8 : kind == kGpuYuvOutputRgb10A2 ? GL_RGB10_A2 : GL_RGBA16;
}

// Builds the same shader for each kind, differing only in the image format word. Samples are
// fetched as raw integer codes, shifted down by u_sample_shift and only then multiplied by the
// matrix. Where chroma is halved vertically, a row plan says which rows to mix, with weights out
// of 4096: 3072 and 1024 give 0.75 and 0.25. Without a plan, picture row 1 takes 0.75 of chroma
// row 0 and 0.25 of row 1, while row 0 clamps its neighbour and uses chroma row 0 alone.
std::string YuvShaderSource(int kind) {
    return std::string("#version 430\n") +
           "layout(local_size_x = 16, local_size_y = 16) in;\n"
           "layout(binding = 0) uniform usampler2D u_y;\n"
           "layout(binding = 1) uniform usampler2D u_u;\n"
           "layout(binding = 2) uniform usampler2D u_v;\n"
           "layout(binding = 3) uniform usampler2D u_a;\n"
           "layout(binding = 4) uniform isampler2D u_rows;\n"
           "layout(" +
           ImageFormatWord(kind) +
           ", binding = 0) writeonly uniform image2D u_dst;\n"
           "uniform uvec2 u_size;\n"
           "uniform uvec2 u_shift;\n"
           "uniform uint u_two_planes;\n"
           "uniform uint u_sample_shift;\n"
           "uniform mat3 u_m;\n"
           "uniform vec3 u_off;\n"
           "uniform uint u_alpha;\n"
           "uniform float u_alpha_scale;\n"
           "uniform uint u_row_plan;\n"
           "vec2 chroma(ivec2 p) {\n"
           "    if (u_two_planes == 1u) return vec2(texelFetch(u_u, p, 0).rg >> u_sample_shift);\n"
           "    return vec2(float(texelFetch(u_u, p, 0).r >> u_sample_shift),\n"
           "                float(texelFetch(u_v, p, 0).r >> u_sample_shift));\n"
           "}\n"
           "void main() {\n"
           "    ivec2 pos = ivec2(gl_GlobalInvocationID.xy);\n"
           "    if (pos.x >= int(u_size.x) || pos.y >= int(u_size.y)) return;\n"
           "    float luma = float(texelFetch(u_y, pos, 0).r >> u_sample_shift);\n"
           "    int cx = pos.x >> int(u_shift.x);\n"
           "    vec2 uv;\n"
           "    if (u_shift.y == 0u) {\n"
           "        uv = chroma(ivec2(cx, pos.y));\n"
           "    } else if (u_row_plan == 1u) {\n"
           "        ivec4 s = texelFetch(u_rows, ivec2(pos.y, 0), 0);\n"
           "        int last = textureSize(u_u, 0).y - 1;\n"
           "        vec2 a = chroma(ivec2(cx, s.x));\n"
           "        vec2 b = chroma(ivec2(cx, min(s.x + 1, last)));\n"
           "        uv = s.y == 0 ? a : s.y == 1 ? 0.5 * (a + b) : (float(s.z) * a + float(s.w) * b) / 4096.0;\n"
           "    } else {\n"
           "        int k = pos.y >> 1;\n"
           "        int last = textureSize(u_u, 0).y - 1;\n"
           "        int n = (pos.y & 1) == 0 ? max(k - 1, 0) : min(k + 1, last);\n"
           "        uv = 0.75 * chroma(ivec2(cx, k)) + 0.25 * chroma(ivec2(cx, n));\n"
           "    }\n"
           "    vec3 rgb = clamp(u_m * vec3(luma, uv) + u_off, 0.0, 1.0);\n"
           "    float a = 1.0;\n"
           "    if (u_alpha == 1u) a = clamp(float(texelFetch(u_a, pos, 0).r >> u_sample_shift) * u_alpha_scale, 0.0, "
           "1.0);\n"
           "    imageStore(u_dst, pos, vec4(rgb, a));\n"
           "}\n";
}

// One self-test layout. The numbers are copied unchanged into a PlaneLayout by SelfTestPicture;
// name appears only in failure texts.
struct SelfTestCase {
    const char* name;
    uint8_t planes, shift_x, shift_y, depth, sample_shift, matrix, full_range;
};

// Values follow the field order: planes, shift_x, shift_y, depth, sample_shift, matrix,
// full_range. SelfTest walks indices 0 to 7, so a case added here needs that bound raised as well.
constexpr SelfTestCase kSelfTestCases[] = {
    {"8-bit 4:2:0 three planes, limited", 3, 1, 1, 8, 0, 0, 0},
    {"8-bit 4:2:2 three planes, full range", 3, 1, 0, 8, 0, 0, 1},
    {"8-bit 4:4:4 three planes, limited, BT.709", 3, 0, 0, 8, 0, 1, 0},
    {"NV12 (8-bit 4:2:0, interleaved UV), limited", 2, 1, 1, 8, 0, 0, 0},
    {"10-bit 4:2:0 three planes (R16UI), limited", 3, 1, 1, 10, 0, 0, 0},
    {"10-bit 4:2:2 three planes (R16UI), full range, BT.2020", 3, 1, 0, 10, 0, 2, 1},
    {"P010 (10-bit 4:2:0, interleaved UV, 6-bit shift), limited", 2, 1, 1, 10, 6, 0, 0},
    {"12-bit 4:4:4 three planes (R16UI), limited", 3, 0, 0, 12, 0, 0, 0},
};

// A planes buffer of the case filled with codes spread over its range.
std::vector<uint8_t> SelfTestPicture(const SelfTestCase& c, PlaneLayout& header) {
    header = PlaneLayout{};
    header.width = 16;
    header.height = 8;
    header.plane_count = c.planes;
    header.chroma_shift_x = c.shift_x;
    header.chroma_shift_y = c.shift_y;
    header.bit_depth = c.depth;
    header.bytes_per_sample = c.depth > 8 ? 2 : 1;
    header.shift = c.sample_shift;
    header.colour_matrix = c.matrix;
    header.full_range = c.full_range;
    // The fields above have to be set before this call, since the strides and offsets used below
    // are read after it. A total of zero gives back an empty buffer.
    const uint32_t total = header.ComputeOffsets();
    std::vector<uint8_t> buffer(total, 0);
    if (total == 0) return buffer;
    std::memcpy(buffer.data(), &header, sizeof(header));
    // Limits scale with depth. At 10 bits step is 4, so limited range runs from 64 to 960 and full
    // range from 0 to 1023; at 8 bits limited range is 16 to 240.
    const uint32_t step = 1u << (c.depth - 8);
    const uint32_t low = c.full_range ? 0 : 16 * step;
    const uint32_t high = c.full_range ? (1u << c.depth) - 1 : 240 * step;
    uint32_t counter = 0;
    for (int p = 0; p < c.planes; ++p) {
        const uint32_t rows = p == 0 ? header.height : ChromaRows(header);
        // Counted from the stride and not the width, so the interleaved plane of a two-plane
        // picture has both its U and V samples filled.
        const uint32_t samples = header.strides[p] / header.bytes_per_sample;
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t s = 0; s < samples; ++s) {
                // The product wraps in 32 bits, which is well defined for unsigned values, and the
                // remainder keeps the code within low to high. In 8-bit limited range counter 0
                // gives 16, and counter 1 gives 20737779 % 225 = 204, so code 220. The counter
                // runs on across planes, so the planes do not repeat each other, and the picture
                // is the same on every run.
                const uint32_t code = low + (counter++ * 2654435761u >> 7) % (high - low + 1);
                const uint32_t word = code << c.sample_shift;
                uint8_t* at = buffer.data() + header.offsets[p] + r * header.strides[p] + s * header.bytes_per_sample;
                // Low byte first. With a sample shift of 6, code 960 becomes 61440, stored as 0x00
                // then 0xF0.
                at[0] = static_cast<uint8_t>(word);
                if (header.bytes_per_sample == 2) at[1] = static_cast<uint8_t>(word >> 8);
            }
        }
    }
    return buffer;
}

}  // namespace

// Lowercases both names and searches for a substring, with a space between them so that no match
// can form across the join. The cast to unsigned char is needed because tolower is undefined for
// negative char values. Init uses the answer to leave staging buffers off.
bool IsIntelCardName(const std::string& vendor, const std::string& renderer) {
    std::string both = vendor + " " + renderer;
    for (char& ch : both) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return both.find("intel") != std::string::npos;
}

GpuYuvConverter::GpuYuvConverter() : gl_(std::make_unique<GpuYuvGl>()) {}

// Defaulted here and not in the header, because unique_ptr can only delete GpuYuvGl where that
// struct is complete.
GpuYuvConverter::~GpuYuvConverter() = default;

// Returns false so that callers can write return Fail(...). Nothing clears the text on success, so
// error_ describes the latest failure and not necessarily the latest call.
bool GpuYuvConverter::Fail(const std::string& text) {
    error_ = text;
    return false;
}

// Throws away errors left by earlier GL calls, so that the next glGetError check speaks for this
// class's own work. The limit of 16 keeps the loop from running forever on a context that reports
// an error every time.
void GpuYuvConverter::DrainErrors() {
    if (!gl_->glGetError) return;
    for (int i = 0; i < 16 && gl_->glGetError() != GL_NO_ERROR; ++i) {}
}

// The order matters: the texture limit and the staging choice must be set before SelfTest, because
// that runs real conversions which read both. If a later step fails, programs already built stay
// in programs_ until ReleaseAll.
bool GpuYuvConverter::Init(GlProcLookup lookup) {
    if (!LoadYuvEntryPoints(lookup, *gl_)) return Fail("OpenGL 4.3 entry points not available");
    // A context older than 3.0 does not know these two queries and leaves the zeros in place, so
    // it is refused by the version check below.
    GLint major = 0, minor = 0;
    gl_->glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl_->glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 4 || (major == 4 && minor < 3))
        return Fail("OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " (4.3 needed)");
    GLint largest = 0;
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    largest_texture_ = largest;
    const auto text = [this](GLenum name) {
        // glGetString can return null, and building a std::string from null is undefined, so null
        // becomes an empty text.
        const auto* value = reinterpret_cast<const char*>(gl_->glGetString(name));
        return std::string(value ? value : "");
    };
    staging_on_ = !IsIntelCardName(text(GL_VENDOR), text(GL_RENDERER));
    for (int kind = 0; kind < 3; ++kind) {
        if (!BuildProgram(kind)) return false;
    }
    if (!SelfTest()) return false;
    ready_ = true;
    return true;
}

// Stores the program only after it has linked. A failed kind therefore keeps name 0, which
// Dispatch refuses, and the shader and program objects made on the way are deleted before
// returning.
bool GpuYuvConverter::BuildProgram(int kind) {
    const std::string source = YuvShaderSource(kind);
    const GLuint shader = gl_->glCreateShader(GL_COMPUTE_SHADER);
    if (shader == 0) return Fail("no compute shader");
    const char* text = source.c_str();
    gl_->glShaderSource(shader, 1, &text, nullptr);
    gl_->glCompileShader(shader);
    GLint compiled = 0;
    gl_->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        const std::string log = ShaderInfoLog(*gl_, shader);
        gl_->glDeleteShader(shader);
        return Fail("the conversion shader did not compile: " + log);
    }
    const GLuint program = gl_->glCreateProgram();
    gl_->glAttachShader(program, shader);
    gl_->glLinkProgram(program);
    // The shader is still attached, so GL only marks it for deletion and frees it together with
    // the program.
    gl_->glDeleteShader(shader);
    GLint linked = 0;
    gl_->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        gl_->glDeleteProgram(program);
        return Fail("the conversion shader did not link");
    }
    // Locations are looked up once here and reused for each dispatch. A uniform the linker dropped
    // gives -1, which the glUniform calls ignore without an error.
    Program& p = programs_[kind];
    p.name = program;
    p.size = gl_->glGetUniformLocation(program, "u_size");
    p.shift = gl_->glGetUniformLocation(program, "u_shift");
    p.two_planes = gl_->glGetUniformLocation(program, "u_two_planes");
    p.sample_shift = gl_->glGetUniformLocation(program, "u_sample_shift");
    p.m = gl_->glGetUniformLocation(program, "u_m");
    p.off = gl_->glGetUniformLocation(program, "u_off");
    p.alpha = gl_->glGetUniformLocation(program, "u_alpha");
    p.alpha_scale = gl_->glGetUniformLocation(program, "u_alpha_scale");
    p.row_plan = gl_->glGetUniformLocation(program, "u_row_plan");
    return true;
}

uint64_t GpuYuvConverter::PlaneTextureBytes() const { return sets_[0].bytes + sets_[1].bytes; }

uint64_t GpuYuvConverter::StagingBytes() const { return staging_[0].capacity + staging_[1].capacity; }

// Resetting the whole struct matters as much as deleting the textures: textures[0] == 0 is how
// PlaneTexturesFor recognises an empty set, and bytes feeds PlaneTextureBytes.
void GpuYuvConverter::ReleaseSet(PlaneSet& set) {
    if (gl_->glDeleteTextures) {
        for (uint32_t& texture : set.textures) {
            if (texture != 0) gl_->glDeleteTextures(1, &texture);
        }
        if (set.rows != 0) gl_->glDeleteTextures(1, &set.rows);
    }
    set = PlaneSet{};
}

// The chroma rows each picture row mixes, as the processor's converter mixes
// them: the card then shows what the processor would, siting quirks and all.
void GpuYuvConverter::FillChromaRows(PlaneSet& set) {
    // Writes four integers per picture row into a texture one texel high, so the shader finds row
    // y at texel (y, 0) as first row, kind and two weights. The data comes from ordinary memory,
    // so no unpack buffer may be bound here; Convert unbinds it first. The rows texture stays
    // bound, and Convert restores the binding at its end.
    const ChromaRowPlan* plan = ChromaRowPlanFor(static_cast<int32_t>(set.header.height));
    if (plan == nullptr) return;
    std::vector<int32_t> steps;
    steps.reserve(plan->rows.size() * 4);
    for (const ChromaRowStep& step : plan->rows)
        steps.insert(steps.end(), {step.first, static_cast<int32_t>(step.kind), step.firstWeight, step.nextWeight});
    gl_->glBindTexture(GL_TEXTURE_2D, set.rows);
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(plan->rows.size()), 1, GL_RGBA_INTEGER, GL_INT,
                         steps.data());
    set.rows_filled = true;
}

// Deletes the fence, the mapping and the buffer of both slots, then clears them. mapped is set
// only for persistent mappings, since streaming buffers are unmapped straight after each copy, so
// only the persistent kind needs unmapping here.
void GpuYuvConverter::ReleaseStaging() {
    for (Staging& s : staging_) {
        if (s.fence && gl_->glDeleteSync) gl_->glDeleteSync(static_cast<GLsync>(s.fence));
        if (s.buffer && gl_->glDeleteBuffers) {
            if (s.mapped && gl_->glBindBuffer && gl_->glUnmapBuffer) {
                gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s.buffer);
                gl_->glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
                gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
            gl_->glDeleteBuffers(1, &s.buffer);
        }
        s = Staging{};
    }
}

// Leaves the programs and ready_ alone, so the next Convert simply creates its textures and
// buffers again.
void GpuYuvConverter::ReleaseTextures() {
    for (PlaneSet& set : sets_) ReleaseSet(set);
    ReleaseStaging();
}

// Needs the GL context to be current. Afterwards Convert and AllocateTarget refuse to run until
// Init succeeds again.
void GpuYuvConverter::ReleaseAll() {
    ReleaseTextures();
    for (Program& p : programs_) {
        if (p.name && gl_->glDeleteProgram) gl_->glDeleteProgram(p.name);
        p = Program{};
    }
    ready_ = false;
}

// Returns a set whose textures fit this layout, reusing one of the two or replacing one. Two sets
// let a pair of alternating layouts run without new allocations. Null means GL refused the
// textures; the reason is in error_ and the chosen set is left empty.
GpuYuvConverter::PlaneSet* GpuYuvConverter::PlaneTexturesFor(const PlaneLayout& h) {
    ++use_counter_;
    for (PlaneSet& set : sets_) {
        const PlaneLayout& s = set.header;
        // Only what determines texture count, size and format is compared. Depth, matrix and range
        // reach the shader as uniforms, so 10-bit and 12-bit pictures of one size share a set. For
        // the same reason a reused set keeps its old header, and Convert works from the one it
        // parsed.
        if (set.textures[0] != 0 && s.width == h.width && s.height == h.height && s.plane_count == h.plane_count &&
            s.chroma_shift_x == h.chroma_shift_x && s.chroma_shift_y == h.chroma_shift_y &&
            s.bytes_per_sample == h.bytes_per_sample) {
            set.stamp = use_counter_;
            return &set;
        }
    }
    PlaneSet* victim = &sets_[0];
    // An empty set sorts before a filled one, and among filled sets the smaller stamp is the older
    // use. With stamps 7 and 9 the set stamped 7 is replaced; on a tie sets_[0] goes.
    const auto rank = [](const PlaneSet& s) { return std::make_pair(s.textures[0] != 0, s.stamp); };
    if (rank(sets_[1]) < rank(sets_[0])) victim = &sets_[1];
    ReleaseSet(*victim);

    // Saved and restored here because Convert calls this function before it records the caller's
    // bindings; otherwise it would record a plane texture as the caller's.
    GLint bound = 0;
    gl_->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    uint64_t bytes = 0;
    for (int p = 0; p < h.plane_count; ++p) {
        const bool chroma = p > 0;
        const GLsizei w = chroma ? static_cast<GLsizei>(ChromaWidth(h)) : static_cast<GLsizei>(h.width);
        const GLsizei rows = chroma ? static_cast<GLsizei>(ChromaRows(h)) : static_cast<GLsizei>(h.height);
        const bool pairs = h.plane_count == 2 && p == 1;
        // Unnormalised integer formats hand the shader the stored codes, as its usampler2D
        // declarations require. The second plane of a two-plane picture holds pairs and so needs
        // two channels.
        GLenum format = h.bytes_per_sample == 2 ? GL_R16UI : GL_R8UI;
        if (pairs) format = h.bytes_per_sample == 2 ? GL_RG16UI : GL_RG8UI;
        gl_->glGenTextures(1, &victim->textures[p]);
        gl_->glBindTexture(GL_TEXTURE_2D, victim->textures[p]);
        // This storage is immutable, so a set can't be resized, only released and created anew.
        gl_->glTexStorage2D(GL_TEXTURE_2D, 1, format, w, rows);
        // Integer textures can't be filtered: with linear filtering they would count as incomplete
        // and not read back their texels.
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A pair counts as two samples. For an 8-bit two-plane 1920 by 1080 picture with 960 by
        // 540 chroma this adds 2073600 and then 1036800, 3110400 in all.
        bytes += static_cast<uint64_t>(w) * rows * h.bytes_per_sample * (pairs ? 2 : 1);
    }
    // The texture is as wide as the picture is high, one texel per row. When there is no plan rows
    // stays 0, Dispatch clears u_row_plan and the shader uses its own 3/4 and 1/4 mix.
    if (h.chroma_shift_y != 0 && ChromaRowPlanFor(static_cast<int32_t>(h.height)) != nullptr) {
        gl_->glGenTextures(1, &victim->rows);
        gl_->glBindTexture(GL_TEXTURE_2D, victim->rows);
        gl_->glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32I, static_cast<GLsizei>(h.height), 1);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        victim->rows_filled = false;
    }
    gl_->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // One check covers every allocation above, which works because Convert drained older errors
    // first. The header is stored only after it passes, so a set that was refused can't be matched
    // later.
    const GLenum error = gl_->glGetError();
    if (error != GL_NO_ERROR) {
        ReleaseSet(*victim);
        Fail(error == GL_OUT_OF_MEMORY ? "out of video memory for the planes" : "the plane textures were refused");
        return nullptr;
    }
    victim->header = h;
    victim->bytes = bytes;
    victim->stamp = use_counter_;
    return victim;
}

// Copies the planes into one of two alternating buffers and returns its name, leaving it bound as
// the unpack buffer. Zero means the caller must upload from memory, either for this frame because
// the buffer is busy, or for good because staging was switched off.
uint32_t GpuYuvConverter::StagePlanes(const uint8_t* bytes, uint64_t length) {
    // Convert attaches its fence to the slot staging_index_ names after this call, so the index
    // must keep pointing at the buffer just filled.
    staging_index_ = 1 - staging_index_;
    Staging& s = staging_[staging_index_];
    if (s.fence) {
        // A buffer the card may still read is never written: this frame goes
        // straight from memory instead.
        const GLenum state = gl_->glClientWaitSync(static_cast<GLsync>(s.fence), 0, 0);
        // The zero timeout makes the wait a mere poll. If the fence has not passed it stays in the
        // slot and is asked again when this slot's turn returns.
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return 0;
        gl_->glDeleteSync(static_cast<GLsync>(s.fence));
        s.fence = nullptr;
    }
    const bool persistent = persistent_allowed_ && gl_->glBufferStorage != nullptr;
    // Buffers only grow: a shorter frame reuses a larger one. A longer frame gets a new buffer,
    // since persistent storage can't be resized.
    if (s.buffer == 0 || s.capacity < length) {
        if (s.buffer != 0) {
            if (s.mapped) {
                gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s.buffer);
                gl_->glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
            }
            gl_->glDeleteBuffers(1, &s.buffer);
        }
        s = Staging{};
        // Rounds up to whole granules: 5000 bytes become 8192, while exactly 4096 stay 4096.
        const uint64_t capacity = (length + kStagingGranule - 1) / kStagingGranule * kStagingGranule;
        gl_->glGenBuffers(1, &s.buffer);
        gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s.buffer);
        DrainErrors();
        // The same flags go to the storage and to the mapping. Persistent lets GL read the buffer
        // while it stays mapped, and coherent makes plain memory writes visible to later GL
        // commands without a flush.
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        if (persistent) {
            gl_->glBufferStorage(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, flags);
            // Reading the error here also clears it, so the check below would miss refused
            // storage. That case shows up there as a null mapping instead.
            if (gl_->glGetError() == GL_NO_ERROR)
                s.mapped = gl_->glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(capacity), flags);
        } else {
            gl_->glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (gl_->glGetError() != GL_NO_ERROR || (persistent && s.mapped == nullptr)) {
            gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            ReleaseStaging();
            staging_on_ = false;  // for the rest of the converter's life
            return 0;
        }
        s.capacity = capacity;
    }
    gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s.buffer);
    if (s.mapped) {
        // length fits because of the capacity check above, and the card has finished with these
        // bytes because the fence of their last use has passed.
        std::memcpy(s.mapped, bytes, length);
        return s.buffer;
    }
    // A streaming buffer is orphaned, so the card keeps reading its old store.
    gl_->glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(s.capacity), nullptr, GL_STREAM_DRAW);
    void* mapped = gl_->glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(length),
                                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped == nullptr) {
        gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        ReleaseStaging();
        staging_on_ = false;
        return 0;
    }
    std::memcpy(mapped, bytes, length);
    // GL will not read from a buffer mapped this way, so it must be unmapped before Convert
    // uploads from it.
    gl_->glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    return s.buffer;
}

// Everything that can be refused before the caller's state is changed is checked first. Once the
// state has been saved there is no early return, so the restoring code at the end runs even when
// Dispatch fails.
bool GpuYuvConverter::Convert(const uint8_t* buffer, uint64_t length, uint32_t target) {
    if (!ready_) return Fail("not ready");
    PlaneLayout header;
    if (!ParsePlanesBuffer(buffer, length, header)) return Fail("a planes buffer did not read back");
    if (header.width > static_cast<uint32_t>(largest_texture_) ||
        header.height > static_cast<uint32_t>(largest_texture_))
        return Fail("larger than the card's textures");
    DrainErrors();
    PlaneSet* set = PlaneTexturesFor(header);
    if (set == nullptr) return false;

    GLint program = 0, active = 0, alignment = 4, row_length = 0, skip_rows = 0, skip_pixels = 0, unpack = 0;
    GLint bound[kPlaneUnits] = {0, 0, 0, 0, 0};
    gl_->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gl_->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    gl_->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    gl_->glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    gl_->glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skip_rows);
    gl_->glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skip_pixels);
    gl_->glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    // Reading a unit's binding means making that unit active, which is why the caller's active
    // unit was read before this loop.
    for (int unit = 0; unit < kPlaneUnits; ++unit) {
        gl_->glActiveTexture(GL_TEXTURE0 + unit);
        gl_->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound[unit]);
    }
    gl_->glActiveTexture(GL_TEXTURE0);
    // Makes GL step through memory by exactly one row of samples. With the default alignment of 4,
    // an 8-bit plane 15 samples wide would be read 16 bytes per row and slant.
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl_->glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    gl_->glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);

    // The plan depends only on the height, which is fixed for a set, so it is uploaded once. The
    // unpack buffer is unbound first, or the pointer in FillChromaRows would be taken as an offset
    // into it.
    if (set->rows != 0 && !set->rows_filled) {
        gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        FillChromaRows(*set);
    }
    const uint64_t first = header.offsets[0];
    uint32_t staged = 0;
    // Only the bytes from the first plane up to the tail are staged; the header in front is left
    // out.
    if (staging_on_) staged = StagePlanes(buffer + first, length - first - kPlaneLayoutTailBytes);
    // Clears errors from a failed staging attempt, so that Dispatch doesn't report them, and
    // unbinds whatever unpack buffer is bound, since the uploads below now pass real memory
    // addresses.
    if (staged == 0) {
        DrainErrors();
        gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    const GLenum type = header.bytes_per_sample == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    for (int p = 0; p < header.plane_count; ++p) {
        const bool chroma = p > 0;
        const GLsizei w = chroma ? static_cast<GLsizei>(ChromaWidth(header)) : static_cast<GLsizei>(header.width);
        const GLsizei rows = chroma ? static_cast<GLsizei>(ChromaRows(header)) : static_cast<GLsizei>(header.height);
        const GLenum format = header.plane_count == 2 && p == 1 ? GL_RG_INTEGER : GL_RED_INTEGER;
        // With an unpack buffer bound, the pointer argument is a byte offset. The staged copy
        // starts at the first plane, so offsets are rebased: planes at 128 and 640 would be read
        // from 0 and 512.
        const void* data = staged ? reinterpret_cast<const void*>(static_cast<uintptr_t>(header.offsets[p] - first))
                                  : static_cast<const void*>(buffer + header.offsets[p]);
        gl_->glBindTexture(GL_TEXTURE_2D, set->textures[p]);
        gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, rows, format, type, data);
    }
    const bool converted = Dispatch(header, *set, target);
    // Placed after the uploads, so once it signals the card has finished reading the staging
    // buffer. It is set even if the dispatch failed, because the uploads were already issued.
    if (staged) staging_[staging_index_].fence = gl_->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);

    for (int unit = kPlaneUnits - 1; unit >= 0; --unit) {
        gl_->glActiveTexture(GL_TEXTURE0 + unit);
        gl_->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound[unit]));
    }
    gl_->glActiveTexture(static_cast<GLenum>(active));
    gl_->glUseProgram(static_cast<GLuint>(program));
    // Image unit 0 is simply unbound; its earlier binding is not saved.
    gl_->glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gl_->glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    gl_->glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
    gl_->glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
    gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack));
    return converted;
}

bool GpuYuvConverter::Dispatch(const PlaneLayout& header, const PlaneSet& set, uint32_t target) {
    if (target == 0) return Fail("no target texture");
    // 8-bit pictures use RGBA8. Deeper ones use RGB10_A2, unless flag is set: that format has just
    // two alpha bits, so alpha goes to RGBA16. The target must have been allocated with the same
    // kind, as it is bound below with this kind's format.
    const int kind = header.bit_depth == 8 ? 0 : (header.flag ? 2 : 1);
    const Program& p = programs_[kind];
    if (p.name == 0) return Fail("no program");
    const YuvCoefficients c = CoefficientsOf(header);
    float m[9];
    for (int i = 0; i < 9; ++i) m[i] = static_cast<float>(c.m[i]);
    gl_->glUseProgram(p.name);
    gl_->glUniform2ui(p.size, header.width, header.height);
    gl_->glUniform2ui(p.shift, header.chroma_shift_x, header.chroma_shift_y);
    gl_->glUniform1ui(p.two_planes, header.plane_count == 2 ? 1u : 0u);
    gl_->glUniform1ui(p.sample_shift, header.shift);
    // GL_FALSE means column order: the first three values of m are the factors luma contributes to
    // red, green and blue.
    gl_->glUniformMatrix3fv(p.m, 1, GL_FALSE, m);
    gl_->glUniform3f(p.off, static_cast<float>(c.off[0]), static_cast<float>(c.off[1]), static_cast<float>(c.off[2]));
    if (header.flag && set.textures[3] == 0) return Fail("an alpha plane without its texture");
    gl_->glUniform1ui(p.alpha, header.flag ? 1u : 0u);
    // Brings the largest code to 1.0: the factor is 1/255 at 8 bits and 1/1023 at 10. The shader
    // applies it after removing the sample shift.
    gl_->glUniform1f(p.alpha_scale, static_cast<float>(1.0 / (std::ldexp(1.0, header.bit_depth) - 1.0)));
    gl_->glUniform1ui(p.row_plan, set.rows != 0 ? 1u : 0u);
    // Samplers the layout doesn't use still get a real integer texture: unit 2 repeats the UV
    // plane and unit 3 the luma plane. rows may be 0, and then u_row_plan keeps the shader from
    // reading it.
    const GLuint units[kPlaneUnits] = {set.textures[0], set.textures[1],
                                       header.plane_count == 3 ? set.textures[2] : set.textures[1],
                                       header.flag ? set.textures[3] : set.textures[0], set.rows};
    for (int unit = 0; unit < kPlaneUnits; ++unit) {
        gl_->glActiveTexture(GL_TEXTURE0 + unit);
        gl_->glBindTexture(GL_TEXTURE_2D, units[unit]);
    }
    gl_->glBindImageTexture(0, target, 0, GL_FALSE, 0, GL_WRITE_ONLY, ImageFormat(kind));
    // Rounds up so the edges are covered. A height of 1080 gives 68 groups, which reach row 1087;
    // the shader returns early for the eight rows outside the picture.
    gl_->glDispatchCompute((header.width + kWorkGroupSide - 1) / kWorkGroupSide,
                           (header.height + kWorkGroupSide - 1) / kWorkGroupSide, 1);
    // Image writes are not ordered with later reads by themselves. Without the barrier, drawing
    // from the target or reading it back could see old contents.
    gl_->glMemoryBarrier(GL_ALL_BARRIER_BITS);
    // Also catches errors from the plane uploads in Convert, since nothing reads the error state
    // between them and here.
    const GLenum error = gl_->glGetError();
    if (error != GL_NO_ERROR) return Fail("the conversion failed (GL error " + std::to_string(error) + ")");
    return true;
}

// Can be called again on the same texture to change its size or kind, because glTexImage2D
// replaces the storage. Requires ready_, which SelfTest raises for its own calls.
bool GpuYuvConverter::AllocateTarget(uint32_t texture, int32_t width, int32_t height, int kind) {
    if (!ready_ || texture == 0 || width <= 0 || height <= 0) return false;
    DrainErrors();
    GLint bound = 0, unpack = 0;
    gl_->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl_->glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    // With an unpack buffer bound, the null pointer below would mean offset 0 in that buffer and
    // not empty storage.
    gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl_->glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum type = kind == kGpuYuvOutputRgba8     ? GL_UNSIGNED_BYTE
                        : kind == kGpuYuvOutputRgb10A2 ? GL_UNSIGNED_INT_2_10_10_10_REV
                                                       : GL_UNSIGNED_SHORT;
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(ImageFormat(kind)), width, height, 0, GL_RGBA, type,
                      nullptr);
    gl_->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack));
    // The texture has one level only, and GL's default minifying filter expects mipmaps, so
    // without this setting it would be incomplete when sampled.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    const GLenum error = gl_->glGetError();
    if (error == GL_NO_ERROR) return true;
    return Fail(error == GL_OUT_OF_MEMORY ? "out of video memory for the picture's texture"
                                          : "the picture's texture was refused");
}

bool GpuYuvConverter::SelfTestCase(int index) {
    // The leading :: picks the struct; inside this member function the plain name means the
    // function itself.
    const ::SelfTestCase& c = kSelfTestCases[index];
    PlaneLayout header;
    const std::vector<uint8_t> buffer = SelfTestPicture(c, header);
    if (!ParsePlanesBuffer(buffer.data(), buffer.size(), header))
        return Fail(std::string("the self-test picture did not lay out: ") + c.name);
    // Has to agree with the kind Dispatch picks for these pictures, which leave flag at its
    // default.
    const int kind = c.depth > 8 ? kGpuYuvOutputRgb10A2 : kGpuYuvOutputRgba8;
    GLuint texture = 0;
    gl_->glGenTextures(1, &texture);
    const auto cleanup = [&] { gl_->glDeleteTextures(1, &texture); };
    if (!AllocateTarget(texture, 16, 8, kind) || !Convert(buffer.data(), buffer.size(), texture)) {
        const std::string why = error_;
        cleanup();
        return Fail(std::string("the self-test conversion failed (") + c.name + "): " + why);
    }
    std::vector<uint16_t> wide(16 * 8 * 4, 0);
    std::vector<uint8_t> narrow(16 * 8 * 4, 0);
    GLint bound = 0, pack = 0;
    gl_->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl_->glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->glBindTexture(GL_TEXTURE_2D, texture);
    // The 10-bit target is read back as 16-bit values, so its extra precision survives until the
    // comparison.
    if (kind == kGpuYuvOutputRgba8) gl_->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, narrow.data());
    else
        gl_->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, wide.data());
    gl_->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, pack);
    cleanup();
    double worst = 0.0;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            double rgb[3];
            ReferenceYuvToRgb(header, buffer.data(), x, y, rgb);
            for (int ch = 0; ch < 3; ++ch) {
                const size_t at = (y * 16 + x) * 4 + ch;
                // 65535 / 257 is 255, so both read-backs are compared on a scale of 0 to 255.
                const double got = kind == kGpuYuvOutputRgba8 ? narrow[at] : wide[at] / 257.0;
                worst = std::max(worst, std::fabs(got - rgb[ch] * 255.0));
            }
        }
    }
    // The worst channel of the worst pixel decides, and rounding differences below two codes pass.
    // The text cuts the fraction off, so 2.7 is reported as 2.
    if (worst >= 2.0)
        return Fail("the self-test picture is off by " + std::to_string(static_cast<int>(worst)) +
                    " codes on this driver (" + c.name + ")");
    return true;
}

// Stops at the first failing case, whose reason stays in error_. The test's textures and buffers
// are released either way, and ready_ ends up false whatever the result; Init raises it
// afterwards.
bool GpuYuvConverter::SelfTest() {
    ready_ = true;  // Convert and AllocateTarget run for the test
    bool passed = true;
    for (int i = 0; i < 8 && passed; ++i) passed = SelfTestCase(i);
    ReleaseTextures();
    ready_ = false;
    return passed;
}
