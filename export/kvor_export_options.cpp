/*
 * Reads an export job's text and number options as a coder choice, short display texts and a
 * colour record. The coder lookup is the root: the options summary, the quality text and the test
 * for protected blacks go through it, so they agree on what a profile text means. No state is kept
 * between calls, and only the protect-blacks setter changes the job it is given.
 */
#include "export/kvor_export_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour/builtin_colour_spaces.h"
#include "export/export_job.h"
#include "foundation/name_checks.h"
#include "foundation/text.h"

int32_t KvorCoderFromName(std::string_view profile) {
    const std::string name = ToLowerAscii(std::string(profile));
    if (name == "htj2k") return kKvorCoderHtj2k;
    if (name == "lossless") return kKvorCoderLossless;
    if (name == "raw") return kKvorCoderRaw;
    return kKvorCoderWavelet;
}

int32_t KvorCoderFromName(const ExportJob& job) { return KvorCoderFromName(job.compression); }

std::string KvorOptionsSummary(const ExportJob& job) {
    std::string summary = KvorCoderFromName(job) == kKvorCoderHtj2k && job.temporal_gop > 1
                              ? "GOP " + std::to_string(job.temporal_gop)
                              : std::string("intra only");
    if (job.bc6h) summary += " \u00b7 BC6H";
    return summary;
}

std::string KvorQualityText(const ExportJob& job) {
    return KvorProfileIsLossy(job) ? "q" + std::to_string(job.quality) : std::string("exact");
}

bool KvorProfileIsLossy(const ExportJob& job) {
    const int32_t coder = KvorCoderFromName(job);
    return coder == kKvorCoderWavelet || coder == kKvorCoderHtj2k;
}

// A negative floor counts as on; -0.0 compares equal to 0 and counts as off.
bool KvorGrainAware(const ExportJob& job) { return !(job.noise_floor == 0.0f); }

// The comparison is strict, so equal ends such as 0 and 0 mean off, and so does a NaN at either
// end.
bool KvorProtectBlacks(const ExportJob& job) { return job.noise_floor_fade_hi > job.noise_floor_fade_lo; }

bool KvorProtectBlacksEnabled(const ExportJob& job) {
    return KvorCoderFromName(job) == kKvorCoderHtj2k && KvorGrainAware(job);
}

void SetKvorProtectBlacks(ExportJob& job, bool on) {
    // A default-built job supplies the fade, so its default values are kept in one place.
    const ExportJob fresh;
    job.noise_floor_fade_lo = on ? fresh.noise_floor_fade_lo : 0.0f;
    job.noise_floor_fade_hi = on ? fresh.noise_floor_fade_hi : 0.0f;
}

std::string NoiseFloorFadeText(const ExportJob& job) {
    if (!KvorProtectBlacks(job)) return "off";
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", job.noise_floor_fade_lo, job.noise_floor_fade_hi);
    return text;
}

// The clamp comes before the scaling, so a position past either end gives 85 or 97. At t = 0.4 the
// product is 4.8, which rounds to 5 and gives 90.
int32_t KvorQualityAt(float t) { return 85 + static_cast<int32_t>(std::lround(12.0f * std::clamp(t, 0.0f, 1.0f))); }

int32_t ClampKvorGop(int32_t gop) { return std::clamp(gop, 0, 64); }

KvorOutputColour ExportOutputColour(const ExportJob& job, bool display_referred, int32_t display_index,
                                    bool processor_in_use) {
    // Works on a copy, so the viewer's present choice does not change the job's saved colour
    // settings.
    OutputColourSettings settings = job.output_colour;
    settings.display_referred = display_referred;
    settings.use_display_names = display_referred && processor_in_use;
    if (display_referred) {
        settings.display_index = display_index;
    } else if (!job.input_space.empty()) {
        // With an empty input space this branch is skipped and the job's own index and OCIO space
        // stand. Otherwise the saved OCIO space is cleared so that it does not reach the record
        // beside the index.
        settings.builtin_output_index = BuiltinSpaceIndexOf(job.input_space, BuiltinInputSpaceNames());
        settings.ocio_colour_space.clear();
    }
    KvorOutputColour colour = ColourRecordOf(settings);
    if (colour.has_input_space) return colour;
    // The job's own texts come from a saved file: an unacceptable one is not written.
    if (display_referred)
        colour.colour_space = IsValidNameText(job.display_space) ? job.display_space : std::string("sRGB");
    else
        colour.colour_space = IsValidNameText(job.input_space) ? job.input_space : std::string();
    return colour;
}
