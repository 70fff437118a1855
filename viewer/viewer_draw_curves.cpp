/*
 * Turns both tracks' grading curves into one two-row float texture and hands it to the viewer
 * program. Each draw calls Update first, which returns early while the curves match the stored
 * copies, and then sends the uniforms from the tables Update left behind. Tables, copies and
 * texture therefore have to change together.
 */
#include "viewer/viewer_draw_curves.h"

#include <algorithm>
#include <vector>

#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_uniforms.h"

namespace {

void CopyRow(const CurveLut& lut, int row, int width, std::vector<float>& texels) {
    if (lut.identity) return;  // the row stays zero
    // Row 1 starts width * 4 floats in, at 4096 for a width of 1024. A table longer than that
    // would spill past its own row.
    std::copy(lut.table.begin(), lut.table.end(), texels.begin() + static_cast<size_t>(row) * width * 4);
}

}  // namespace

void CurveTexture::Update(const GradeCurves& a, const GradeCurves& b) {
    if (built && texture != 0 && a == curves_a && b == curves_b) return;
    curves_a = a;
    curves_b = b;
    lut_a = BuildCurveLut(a, kViewerCurveLutSize);
    lut_b = BuildCurveLut(b, kViewerCurveLutSize);
    built = true;

    // Both rows share the wider table's width and the shorter one is padded with zeros. The floor
    // of 2 keeps the texture from being empty when neither table has entries.
    const int width = std::max({lut_a.width, lut_b.width, 2});
    std::vector<float> texels(static_cast<size_t>(width) * 2 * 4, 0.0f);
    CopyRow(lut_a, 0, width, texels);
    CopyRow(lut_b, 1, width, texels);

    const GlFunctions& gl = Gl();
    if (texture == 0) gl.glGenTextures(1, &texture);
    gl.glActiveTexture(GL_TEXTURE0 + kCurveTextureUnit);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, 2, 0, GL_RGBA, GL_FLOAT, texels.data());
    gl.glActiveTexture(GL_TEXTURE0);
    ++changes;
}

CurveTexture& ViewerCurveTexture() {
    static CurveTexture table;
    DOVRANE_MAIN_THREAD_STATIC(table);
    return table;
}

void SetViewportCurveUniforms(uint32_t program, CurveTexture& table, const GradingParams& grade_a,
                              const GradingParams& grade_b) {
    table.Update(grade_a.curves, grade_b.curves);
    const CurveLut& a = table.lut_a;
    const CurveLut& b = table.lut_b;
    SetUniformInt(program, "CurveLUT", kCurveTextureUnit);
    SetUniformInt(program, "CurveLutSize", a.size);
    SetUniformInt(program, "CurveLutWidth", std::max(a.width, b.width));
    SetUniformFloat(program, "CurveLutTop", a.top);
    // An identity curve sends mask 0, because its row was left at zero and holds no curve to look
    // up.
    SetUniformInt(program, "CurvesOnA", a.identity ? 0 : a.channel_mask);
    SetUniformInt(program, "CurvesOnB", b.identity ? 0 : b.channel_mask);
    SetUniformVec3(program, "CurveLoSlopeA", a.low_slope);
    SetUniformVec3(program, "CurveHiSlopeA", a.high_slope);
    SetUniformVec3(program, "CurveLoSlopeB", b.low_slope);
    SetUniformVec3(program, "CurveHiSlopeB", b.high_slope);

    const GlFunctions& gl = Gl();
    // Bound again here because Update touches no binding when the curves are unchanged, and unit 3
    // may have been rebound since.
    gl.glActiveTexture(GL_TEXTURE0 + kCurveTextureUnit);
    gl.glBindTexture(GL_TEXTURE_2D, table.texture);
    gl.glActiveTexture(GL_TEXTURE0);
}
