#pragma once
// The names of the export's codecs and built-in presets as plain constants,
// so that the command line's help and man page list exactly what the export
// takes without linking the export itself.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 13> kExportCodecKeys = {
    "prores_proxy", "prores_lt", "prores_422", "prores_hq", "prores_4444", "dnxhr_lb", "dnxhr_sq",
    "dnxhr_hq",     "dnxhr_hqx", "dnxhr_444",  "h264",      "h265",        "mjpeg"};

struct BuiltInExportPresetName {
    std::string_view id;        // what a job, a recipe and the automation name it by
    std::string_view label;     // what the Export window shows
    std::string_view settings;  // the job JSON keys the preset changes
};

inline constexpr BuiltInExportPresetName kBuiltInExportPresets[] = {
    {"plates_exr_half_zip", "Plates \u00b7 EXR half", R"({"format":"exr","bit_depth":16,"compression":"zip"})"},
    {"plates_exr_float_piz", "Plates \u00b7 EXR float", R"({"format":"exr","bit_depth":32,"compression":"piz"})"},
    {"dpx_10bit", "Plates \u00b7 DPX 10-bit", R"({"format":"dpx","bit_depth":10})"},
    {"kvbx_review", "Review \u00b7 KVOR", R"({"format":"kvbx","bit_depth":16,"compression":"htj2k","quality":92})"},
    {"kvbx_lossless", "Plates \u00b7 KVOR lossless", R"({"format":"kvbx","bit_depth":16,"compression":"lossless"})"},
    {"tiff_16bit_viewer", "Master \u00b7 TIFF 16-bit",
     R"({"format":"tiff","bit_depth":16,"compression":"zip","color":"viewer"})"},
    {"jpg_review", "Review stills \u00b7 JPEG", R"({"format":"jpg","quality":92,"color":"viewer","burn_in":true})"},
    {"dailies_prores_lt", "Dailies \u00b7 ProRes LT",
     R"({"format":"mov","codec":"prores_lt","color":"viewer","audio":"pcm","burn_in":true})"},
    {"master_prores_hq", "Master \u00b7 ProRes HQ",
     R"({"format":"mov","codec":"prores_hq","color":"viewer","audio":"pcm"})"},
    {"master_prores_4444", "Master \u00b7 ProRes 4444",
     R"({"format":"mov","codec":"prores_4444","color":"viewer","audio":"pcm"})"},
    {"master_dnxhr_444", "Master \u00b7 DNxHR 444",
     R"({"format":"mov","codec":"dnxhr_444","color":"viewer","audio":"pcm"})"},
    {"dailies_dnxhr_sq", "Dailies \u00b7 DNxHR SQ",
     R"({"format":"mov","codec":"dnxhr_sq","color":"viewer","audio":"pcm","burn_in":true})"},
    {"client_h264", "Client \u00b7 H.264",
     R"({"format":"mp4","codec":"h264","crf":18,"color":"viewer","audio":"aac"})"},
    {"client_h265", "Client \u00b7 HEVC", R"({"format":"mp4","codec":"h265","crf":22,"color":"viewer","audio":"aac"})"},
};
