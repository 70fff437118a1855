#pragma once
// How an export job's options read for our own picture format: the coder its
// profile text picks, the one-line summary the export form shows, and the
// colour names its pictures are tagged with. Pure; any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "colour/output_colour_record.h"

struct ExportJob;

enum KvorCoderChoice : int32_t {
    kKvorCoderWavelet = 0,
    kKvorCoderHtj2k = 1,
    kKvorCoderLossless = 2,
    kKvorCoderRaw = 3
};

// The profile text ignoring case: "htj2k", "lossless" or "raw"; anything
// else, the empty text included, is the wavelet coder.
int32_t KvorCoderFromName(std::string_view profile);
int32_t KvorCoderFromName(const ExportJob& job);

// "GOP n" for an HTJ2K job with a group of pictures, else "intra only";
// " · BC6H" added when the job writes a BC6H companion.
std::string KvorOptionsSummary(const ExportJob& job);

// "q90" for the lossy profiles (wavelet, HTJ2K), "exact" for the others.
std::string KvorQualityText(const ExportJob& job);
bool KvorProfileIsLossy(const ExportJob& job);
// Grain-aware coding is on for any noise floor but 0 (a NaN included).
bool KvorGrainAware(const ExportJob& job);
// Protect blacks: on while the fade's high end is above its low end; it
// counts only with HTJ2K and grain-aware coding.
bool KvorProtectBlacks(const ExportJob& job);
bool KvorProtectBlacksEnabled(const ExportJob& job);
// On: the fade of a new job (0 to 0.5 sigma); off: both ends 0.
void SetKvorProtectBlacks(ExportJob& job, bool on);
// "0,0.5" or "off".
std::string NoiseFloorFadeText(const ExportJob& job);
// The quality at position t (0..1) along the track: 85..97.
int32_t KvorQualityAt(float t);
// Frames per temporal group, within 0..64.
int32_t ClampKvorGop(int32_t gop);

// The job's output colour under the viewer's present choice: display-referred
// through `display_index`, by the OCIO display's names when a colour
// processor is in use; else scene-referred in the job's input space. Without
// a record to give, the colour space falls back on the job's output space
// ("sRGB" when it has none) or its input space.
KvorOutputColour ExportOutputColour(const ExportJob& job, bool display_referred, int32_t display_index,
                                    bool processor_in_use);
