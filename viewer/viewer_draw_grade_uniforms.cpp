/*
 * Copies each track's grade and CDL into uniforms whose names are a shared base plus the track
 * letter. One helper therefore serves both tracks, and A and B cannot drift apart in what they
 * send. Uniform values stay in a program between draws, so the grade is sent in full, while the
 * CDL numbers are sent only when a CDL is present.
 */
#include "viewer/viewer_draw_grade_uniforms.h"

#include <string>

#include "colour/grade_cpu.h"
#include "colour/grade_hue_ranges.h"
#include "viewer/gl_uniforms.h"

namespace {

void SetGradeUniforms(uint32_t program, const GradingParams& g, const std::string& track) {
    // Returns a temporary string, so the c_str() pointer is valid only until the end of the
    // statement that makes the call.
    auto name = [&track](const char* base) { return std::string(base) + track; };
    // The stages take these numbers as the processor's grade does.
    SetUniformFloat(program, name("Exposure").c_str(), StageExposure(g.exposure));
    SetUniformFloat(program, name("SampleHold").c_str(), StageSampleHold(g));
    SetUniformFloat(program, name("Gamma").c_str(), StageGamma(g.gamma));
    SetUniformFloat(program, name("Brightness").c_str(), g.brightness);
    SetUniformFloat(program, name("Contrast").c_str(), g.contrast);
    SetUniformFloat(program, name("InBlack").c_str(), g.in_black);
    SetUniformFloat(program, name("InWhite").c_str(), g.in_white);
    SetUniformFloat(program, name("InGamma").c_str(), StageGamma(g.in_gamma));
    SetUniformFloat(program, name("OutBlack").c_str(), g.out_black);
    SetUniformFloat(program, name("OutWhite").c_str(), g.out_white);
    SetUniformFloat(program, name("Hue").c_str(), g.hue);
    SetUniformFloat(program, name("Saturation").c_str(), g.saturation);
    SetUniformFloat(program, name("Temp").c_str(), g.white_balance_temp);
    SetUniformFloat(program, name("Tint").c_str(), g.white_balance_tint);
    SetUniformVec3(program, name("RGBMult").c_str(), g.rgb);
    SetUniformVec3(program, name("Offset").c_str(), g.offset);
    SetUniformInt(program, name("ChannelMask").c_str(), g.mask);
    SetUniformInt(program, name("InputSpace").c_str(), g.input_space);
    SetUniformInt(program, name("DisplaySpace").c_str(), g.display_space);
    SetUniformInt(program, name("StagesOff").c_str(), g.stages_off);

    // Only the flag depends on neutrality; the range values below are sent either way.
    SetUniformInt(program, name("HueRangesOn").c_str(), HueRangesAreNeutral(g.ranges) ? 0 : 1);
    for (int k = 0; k < HueRanges::kRangeCount; ++k) {
        const HueRange& range = g.ranges.ranges[k];
        // The track letter goes before the index: track A with k = 2 gives "HueRangeA[2]".
        const std::string entry = name("HueRange") + "[" + std::to_string(k) + "]";
        SetUniformVec3(program, entry.c_str(), range.hue, range.saturation, range.lightness);
    }
    SetUniformFloat(program, name("HueLightness").c_str(), g.ranges.lightness);
}

void SetCdlUniforms(uint32_t program, const CdlValues* cdl, const std::string& track) {
    auto name = [&track](const char* base) { return std::string(base) + track; };
    SetUniformInt(program, name("CdlOn").c_str(), cdl ? 1 : 0);
    // With no CDL the other CDL uniforms keep the values of an earlier draw, so the flag has to be
    // sent before this return.
    if (!cdl) return;
    // The record holds doubles and the uniforms are floats; narrowing a copy leaves the record at
    // full precision.
    auto narrowed = [](const std::array<double, 3>& v) {
        return std::array<float, 3>{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    };
    SetUniformVec3(program, name("CdlSlope").c_str(), narrowed(cdl->slope));
    SetUniformVec3(program, name("CdlOffset").c_str(), narrowed(cdl->offset));
    SetUniformVec3(program, name("CdlPower").c_str(), narrowed(cdl->power));
    SetUniformFloat(program, name("CdlSat").c_str(), static_cast<float>(cdl->saturation));
}

}  // namespace

void SetViewportHueRangeUniforms(uint32_t program, const GradingParams& grade_a, const GradingParams& grade_b) {
    SetGradeUniforms(program, grade_a, "A");
    SetGradeUniforms(program, grade_b, "B");
}

void SetViewportCdlUniforms(uint32_t program, const CdlValues* cdl_a, const CdlValues* cdl_b) {
    SetCdlUniforms(program, cdl_a, "A");
    SetCdlUniforms(program, cdl_b, "B");
}
