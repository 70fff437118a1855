/*
 * Prepares OpenGL for drawing the viewer's picture: it picks the program for what the draw record
 * shows, makes it current, points the vertex attributes at the quad's layout, and sends the
 * uniforms and textures; issuing the draw call is left to the caller. RenderViewerPicture chains
 * ViewerProgramFor and RenderViewerPictureWith, which both resolve the record through AsShown with
 * the same switches. Choosing the program also refreshes the curve texture that the uniforms read
 * afterwards, so that step comes first. File-level variables remember the last program and whether
 * the first draw was logged.
 */
#include "viewer/viewer_draw.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "foundation/debug_log.h"
#include "colour/grade_cpu.h"
#include "colour/grade_hue_ranges.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_texture_make.h"
#include "viewer/gl_uniforms.h"
#include "viewer/ocio_gpu_program.h"
#include "viewer/ocio_viewer_program.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_curves.h"
#include "viewer/viewer_draw_grade_uniforms.h"
#include "viewer/viewer_program.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kDifferenceThreshold = 0.02f;
constexpr int32_t kLargestDifferenceGain = 16;

uint32_t g_last_program = 0;
bool g_first_draw_done = false;
// The program that was current just before the first viewer draw, kept for the log line.
GLint g_interface_program = 0;

bool AttributeFunctionsLoaded() {
    const GlFunctions& gl = Gl();
    return gl.glVertexAttribPointer && gl.glEnableVertexAttribArray && gl.glGetAttribLocation;
}

struct AttributeLocations {
    int position = -1;
    int uv = -1;
    int color = -1;
};

AttributeLocations AttributeLocationsOf(uint32_t program) {
    // All three stay -1 without a program or the GL function, the same value GL gives for a name
    // that the program does not use.
    AttributeLocations found;
    const GlFunctions& gl = Gl();
    if (program == 0 || !gl.glGetAttribLocation) return found;
    found.position = gl.glGetAttribLocation(program, "Position");
    found.uv = gl.glGetAttribLocation(program, "UV");
    found.color = gl.glGetAttribLocation(program, "Color");
    return found;
}

// Written once, at the first draw: a mismatch between the two programs'
// attribute slots is the usual cause of a picture that draws as garbage.
void LogAttributeLocations(uint32_t viewer_program, uint32_t interface_program) {
    const AttributeLocations viewer = AttributeLocationsOf(viewer_program);
    const AttributeLocations interface = AttributeLocationsOf(interface_program);
    char line[160];
    std::snprintf(line, sizeof line, "[Shader] viewer program attribs pos=%d uv=%d col=%d; ImGui's pos=%d uv=%d col=%d",
                  viewer.position, viewer.uv, viewer.color, interface.position, interface.uv, interface.color);
    WriteInfoLog(line);
}

bool ShowsDifference(const ViewerDrawState& s, const ViewerViewSwitches& switches) {
    // A missing B or the shared black texture does not count as a picture to compare with, so the
    // difference stays off for both.
    return s.ab_compare == 1 && switches.wipe_difference && s.texture_b != 0 && s.texture_b != BlackTexture();
}

void SetCompareUniforms(uint32_t program, const ViewerDrawState& s, const ViewerViewSwitches& switches) {
    const float angle = s.wipe_angle_deg * kDegreesToRadians;
    SetUniformInt(program, "ABMode", s.ab_compare);
    SetUniformFloat(program, "ABSwipe", s.wipe_position);
    // The angle is sent as a unit vector: 0 degrees gives (1, 0) and 90 degrees gives (0, 1).
    SetUniformVec2(program, "ABDirectionVec", std::cos(angle), std::sin(angle));
    SetUniformVec2(program, "PlaceScaleB", s.place_b.scale_x, s.place_b.scale_y);
    SetUniformVec2(program, "PlaceOffsetB", s.place_b.offset_x, s.place_b.offset_y);
    SetUniformInt(program, "FlipH", s.flip_horizontal ? 1 : 0);
    SetUniformInt(program, "FlipV", s.flip_vertical ? 1 : 0);
    SetUniformInt(program, "Rotation", s.rotation);
    SetUniformInt(program, "ShowClipping", switches.show_clipping ? 1 : 0);

    const bool difference = ShowsDifference(s, switches);
    // Sent on every draw, also as 0, because a program keeps its uniform values between draws and
    // an earlier 1 would otherwise stay in force.
    SetUniformInt(program, "ABDifference", difference ? 1 : 0);
    if (!difference) return;
    SetUniformFloat(program, "ABDiffThreshold", kDifferenceThreshold);
    SetUniformVec3(program, "ABDiffColour", 1.0f, 0.0f, 1.0f);
    SetUniformInt(program, "ABDiffTrue", switches.true_difference ? 1 : 0);
    SetUniformFloat(program, "ABDiffGain", static_cast<float>(DifferenceGainSent(switches.difference_gain)));
}

// The OpenColorIO variant carries its own view, so the .cube LUT is not applied on top.
// With the switch on and no LUT loaded there is nothing to apply: sampling
// the empty LUT would turn the whole picture black.
bool ViewLutApplied(const ViewerDrawState& s, bool using_ocio) {
    return s.view_lut_on && s.view_lut_texture != 0 && !using_ocio;
}

void BindCompareAndViewTextures(uint32_t program, const ViewerDrawState& s, bool using_ocio) {
    const GlFunctions& gl = Gl();
    SetUniformInt(program, "TextureB", kTextureUnitB);
    gl.glActiveTexture(GL_TEXTURE0 + kTextureUnitB);
    // Unit B gets a texture on every draw. Black replaces whatever an earlier comparison left
    // bound there.
    gl.glBindTexture(GL_TEXTURE_2D, (s.ab_compare == 1 && s.texture_b != 0) ? s.texture_b : BlackTexture());

    // Unlike ViewLutApplied this ignores OpenColorIO: with that variant the loaded texture is
    // still bound, but ApplyLUT3D is 0.
    const bool lut_loaded = s.view_lut_on && s.view_lut_texture != 0;
    SetUniformInt(program, "ApplyLUT3D", ViewLutApplied(s, using_ocio) ? 1 : 0);
    SetUniformInt(program, "LUT3D", kTextureUnitViewLut);
    // The texture is the loaded table's: a new load makes a new texture.
    const std::shared_ptr<const CubeLut> table = lut_loaded ? MainViewerCubeLut().table : nullptr;
    // Without a table, the domain of a default CubeLut is sent, so no range of an earlier LUT
    // lingers in the program.
    SetUniformVec3(program, "LUT3DDomainMin", table ? table->domain_min : CubeLut{}.domain_min);
    SetUniformVec3(program, "LUT3DDomainMax", table ? table->domain_max : CubeLut{}.domain_max);
    gl.glActiveTexture(GL_TEXTURE0 + kTextureUnitViewLut);
    gl.glBindTexture(GL_TEXTURE_3D, lut_loaded ? s.view_lut_texture : EmptyViewLut());
    // Unit 0 becomes active again, so that a later bind which does not choose a unit cannot
    // replace the LUT just bound.
    gl.glActiveTexture(GL_TEXTURE0);
}

void BindOcioLuts(const OcioGpuProgram& ocio) {
    const GlFunctions& gl = Gl();
    for (const OcioGpuProgram::LutTexture& lut : ocio.luts) {
        // Each LUT brings its own unit and target, as the tables need not all have the same number
        // of dimensions.
        gl.glActiveTexture(GL_TEXTURE0 + lut.unit);
        gl.glBindTexture(lut.target, lut.texture);
    }
    gl.glActiveTexture(GL_TEXTURE0);
}

}  // namespace

// Maps the target's rectangle to clip space with y pointing down, stored column by column. For a
// target at (0, 0) of 1920 x 1080, m[0] is 2/1920, m[5] is -2/1080, m[12] is -1 and m[13] is 1, so
// (0, 0) lands on (-1, 1) and (1920, 1080) on (1, -1). Width and height are divisors and must not
// be zero.
std::array<float, 16> ViewerProjection(const ViewerDrawTarget& target) {
    const float left = target.x;
    const float top = target.y;
    const float right = target.x + target.width;
    const float bottom = target.y + target.height;
    std::array<float, 16> m{};
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    m[12] = (right + left) / (left - right);
    m[13] = (top + bottom) / (bottom - top);
    m[15] = 1.0f;
    return m;
}

// Keeps the gain within 1 to 16: 0 and -3 give 1, 5 stays 5, and 40 gives 16.
int32_t DifferenceGainSent(int32_t gain) {
    if (gain < 2) return 1;
    return gain > kLargestDifferenceGain ? kLargestDifferenceGain : gain;
}

uint32_t LastViewerProgramUsed() { return g_last_program; }

// Made on the first call, which needs a current GL context, then shared by all callers. They must
// not delete it, because its name is also compared to tell whether a real B is present.
uint32_t BlackTexture() {
    static uint32_t texture = 0;
    DOVRANE_MAIN_THREAD_STATIC(texture);
    if (texture != 0) return texture;
    texture = MakeTextureKeepingBinding(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, [] {
        const GlFunctions& gl = Gl();
        const unsigned char black[4] = {0, 0, 0, 255};
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
        // GL's default minifying filter expects mipmaps. With this single level the texture would
        // be incomplete without a plain filter.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    });
    return texture;
}

// Keeps the 3-D sampler's unit filled while no LUT is loaded. It holds one zero texel rather than
// an identity table, so it may be bound but must not be applied.
uint32_t EmptyViewLut() {
    static uint32_t texture = 0;
    DOVRANE_MAIN_THREAD_STATIC(texture);
    if (texture != 0) return texture;
    texture = MakeTextureKeepingBinding(GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D, [] {
        const GlFunctions& gl = Gl();
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, 1, 1, 1, 0, GL_RGB, GL_FLOAT, zero);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    });
    return texture;
}

namespace {

TrackProgramFacts TrackFactsOf(const GradingParams& grade, const CurveLut& curves, bool cdl_on) {
    // The values are filled in by position, so their order must match the fields of
    // TrackProgramFacts.
    TrackProgramFacts facts{grade.input_space, grade.display_space, !HueRangesAreNeutral(grade.ranges),
                            !curves.identity, cdl_on};
    // A flag is raised as soon as one value leaves its neutral setting: hue 0 with saturation 1.2
    // already counts.
    facts.hue_saturation = grade.hue != 0.0f || grade.saturation != 1.0f;
    // Gammas are compared after StageGamma, so the flag follows the value it returns and not the
    // raw setting.
    facts.levels = grade.in_black != 0.0f || grade.in_white != 1.0f || StageGamma(grade.in_gamma) != 1.0f ||
                   grade.out_black != 0.0f || grade.out_white != 1.0f;
    facts.gamma = StageGamma(grade.gamma) != 1.0f;
    return facts;
}

}  // namespace

ViewerProgramFacts ViewerPictureFacts(const ViewerDrawState& s, const ViewerViewSwitches& switches) {
    const bool using_ocio = s.ocio_program && s.ocio_program->IsReady();
    // The curve texture is brought up to date first, as the uniforms will read
    // it; doing it again is free.
    CurveTexture& curves = ViewerCurveTexture();
    curves.Update(s.grade_a.curves, s.grade_b.curves);
    ViewerProgramFacts facts;
    // The identity flag of the curves is read after Update; before it, the flag would still
    // describe the previous grade.
    facts.a = TrackFactsOf(s.grade_a, curves.lut_a, s.cdl_a_on);
    facts.view_lut = ViewLutApplied(s, using_ocio);
    facts.comparing = s.ab_compare == 1;
    // Outside a comparison the facts of B keep their defaults, so B's grade has no influence on
    // which program is chosen.
    if (!facts.comparing) return facts;
    facts.b = TrackFactsOf(s.grade_b, curves.lut_b, s.cdl_b_on);
    facts.difference = ShowsDifference(s, switches);
    return facts;
}

uint32_t ViewerProgramFor(const ViewerDrawState& state, const ViewerViewSwitches& switches) {
    const ViewerDrawState& s = state.AsShown(switches.show_before);
    const ViewerProgramFacts facts = ViewerPictureFacts(s, switches);
    const bool using_ocio = s.ocio_program && s.ocio_program->IsReady();
    // Until the OpenColorIO program is ready, the viewer's own program draws the picture.
    return using_ocio ? OcioProgramToDraw(*s.ocio_program, facts) : ViewerProgramToDraw(s.program, facts);
}

uint32_t RenderViewerPicture(const ViewerDrawState& state, const ViewerDrawTarget& target,
                             const ViewerViewSwitches& switches) {
    // The record is passed on unresolved, because both functions apply AsShown themselves.
    return RenderViewerPictureWith(ViewerProgramFor(state, switches), state, target, switches);
}

// Slots 0, 1 and 2 are fixed here for position, UV and colour. A program with its attributes in
// other slots would read the wrong fields, which the log line of the first draw makes visible.
void PointAttributesAtQuadLayout() {
    const GlFunctions& gl = Gl();
    constexpr GLsizei stride = sizeof(ViewerQuadVertex);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    // With a vertex buffer bound, these pointers are byte offsets into it, so the quad's buffer
    // has to be bound before this call.
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(ViewerQuadVertex, x)));
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(ViewerQuadVertex, u)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 arrives in the shader as 1.0.
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(ViewerQuadVertex, rgba)));
}

// Takes a program chosen beforehand and does not call Update on the curve texture itself;
// ViewerPictureFacts does that while the program is being chosen.
uint32_t RenderViewerPictureWith(uint32_t program, const ViewerDrawState& state, const ViewerDrawTarget& target,
                                 const ViewerViewSwitches& switches) {
    const ViewerDrawState& s = state.AsShown(switches.show_before);
    const bool using_ocio = s.ocio_program && s.ocio_program->IsReady();
    // Stored before the test for 0, so LastViewerProgramUsed also reports a draw that had no
    // program.
    g_last_program = program;
    if (program == 0) return 0;

    const GlFunctions& gl = Gl();
    const bool first_draw = !g_first_draw_done;
    // Must be read before glUseProgram, or it would return the viewer's own program.
    if (first_draw) gl.glGetIntegerv(GL_CURRENT_PROGRAM, &g_interface_program);
    gl.glUseProgram(program);
    if (AttributeFunctionsLoaded()) PointAttributesAtQuadLayout();
    if (first_draw) {
        // Reached only with a real program, so draws without one do not use up the single log
        // line.
        g_first_draw_done = true;
        LogAttributeLocations(program, static_cast<uint32_t>(g_interface_program));
    }

    // glUniform calls write to the current program, so the uniforms come after glUseProgram.
    SetUniformMat4(program, "ProjMtx", ViewerProjection(target));
    SetUniformInt(program, "Texture", kTextureUnitA);
    SetViewportHueRangeUniforms(program, s.grade_a, s.grade_b);
    SetViewportCurveUniforms(program, ViewerCurveTexture(), s.grade_a, s.grade_b);
    // A null pointer stands for a track whose CDL is off.
    SetViewportCdlUniforms(program, s.cdl_a_on ? &s.cdl_a : nullptr, s.cdl_b_on ? &s.cdl_b : nullptr);
    SetCompareUniforms(program, s, switches);
    BindCompareAndViewTextures(program, s, using_ocio);
    if (using_ocio) BindOcioLuts(*s.ocio_program);
    return program;
}
