#pragma once
// One export's settings and its outcome: plain values, copied member by member
// into queue tasks, presets, recipe outputs and the export thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "colour/output_colour_record.h"
#include "export/frame_operations.h"
#include "export/kvor_frame_record.h"
#include "model/cdl_values.h"
#include "model/grading_params.h"
#include "model/stroke.h"
#include "settings/burn_in_slots.h"

// Output formats of `ExportJob::format`, in their numbered order.
enum ExportFormat : int32_t {
    kExportExr = 0,
    kExportDpx = 1,
    kExportTiff = 2,
    kExportJpg = 3,
    kExportPng = 4,
    kExportKvbx = 5,
    kExportMov = 6,
    kExportMp4 = 7,
};

// Movie codecs of `ExportJob::codec`, in their numbered order.
enum ExportCodec : int32_t {
    kCodecProresProxy = 0,
    kCodecProresLt = 1,
    kCodecProres422 = 2,
    kCodecProresHq = 3,
    kCodecProres4444 = 4,
    kCodecDnxhrLb = 5,
    kCodecDnxhrSq = 6,
    kCodecDnxhrHq = 7,
    kCodecDnxhrHqx = 8,
    kCodecDnxhr444 = 9,
    kCodecH264 = 10,
    kCodecH265 = 11,
    kCodecMjpeg = 12,
};

enum ExportColorMode : int32_t { kColorSource = 0, kColorViewer = 1, kColorClip = 2, kColorCustom = 3 };
enum ExportAudio : int32_t { kAudioNone = 0, kAudioPcm = 1, kAudioAac = 2 };

// The watermark drawn over review exports.
struct ExportWatermark {
    bool enabled = false;
    std::string text = "{recipient} \u00b7 {date} \u00b7 CONFIDENTIAL";
    int32_t position = 8;  // bottom right
    int32_t opacity = 55;  // percent
    float size = 3.0f;     // percent of the height
};

// Who an export is for.
struct ExportIdentity {
    std::string recipient;
    std::string session;
    std::string studio;
    std::string date;
    std::string time;
};

// What burn-in and watermark tokens print.
struct BurnInValues {
    std::string clip;
    std::string version;
    int32_t frame = 0;
    int32_t source_frame = 0;
    int32_t file_number = 0;
    double fps = 24.0;
    bool drop_frame = false;
    int32_t width = 0;
    int32_t height = 0;
    std::string status;
    std::string notes;
    std::string date;
    std::string time;
    std::string user;
    std::string input_space;
    std::string display_space;
    std::string layer;
    int32_t range_first = 0;
    int32_t range_last = -1;
    int32_t duration = 0;
    std::string path;
    std::string codec;

    // Sets `date` ("%Y-%m-%d") and `time` ("%H:%M") to now, local time.
    static void StampNow(BurnInValues& values);
};

struct ExportJob {
    std::string source;
    std::vector<std::string> sources;
    int32_t in = -1;
    int32_t out = -1;
    int32_t step = 1;
    float proxy_scale = 1.0f;
    int32_t resize_w = 0;
    int32_t resize_h = 0;
    int32_t color = kColorSource;
    GradingParams cc{};
    bool cdl_on = false;           // runtime only
    CdlValues cdl{};               // runtime only
    ExportViewerLook viewer_look;  // runtime only: the view in force, for the viewer's colours
    std::string input_space;
    std::string display_space;
    OutputColourSettings output_colour{};  // runtime only: the viewer's colour when the export starts
    std::string layer;
    bool all_layers = true;
    float noise_floor = -1.0f;
    float noise_floor_fade_lo = 0.0f;
    float noise_floor_fade_hi = 0.5f;
    int32_t temporal_gop = 0;
    bool bc6h = false;
    bool burn_in = false;
    BurnInSpec burn_in_spec{};
    bool burn_in_spec_given = false;  // runtime only
    bool annotations = false;
    // runtime only: the clip's drawings by source frame, held ones on every
    // frame they cover, filled when `annotations` is on.
    std::map<int32_t, std::vector<Stroke>> drawings;
    ExportWatermark watermark{};
    int32_t frame_offset = 0;
    std::string chroma;
    bool hardware = true;
    bool smart_tier = true;
    int32_t format = kExportExr;
    std::string output;
    int32_t start_number = 1001;
    bool start_number_auto = true;    // runtime only
    bool frame_offset_given = false;  // runtime only
    int32_t padding = 4;
    std::string compression;
    int32_t bit_depth = 0;
    int32_t quality = 90;
    int32_t codec = kCodecProresHq;
    int32_t crf = 18;
    int32_t bitrate_kbps = 0;
    int32_t audio = kAudioPcm;
    double fps = 0.0;
    std::string preset;
    std::string flash_exporter_path;  // runtime only: the "ruffle_exporter_path" setting
    std::string program_folder;       // runtime only
    BurnInValues burn_in_values{};    // runtime only
    ExportIdentity identity{};        // runtime only

    // When the extension of `output`'s last component names a format, takes
    // it and answers true; otherwise leaves `format` alone.
    bool FormatFromOutput();
};

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    // Refused before anything was written: a failed check, or an output
    // that would overwrite one of the source's own files.
    bool refused = false;
    std::string error;
    std::vector<std::string> warnings;
    int32_t frames_written = 0;
    // Of those, the movie frames whose decoded planes went to the encoder as
    // they were, without a conversion.
    int32_t frames_passed_through = 0;
    int32_t predicted_frames = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::string> outputs;
    // One record a .kvbx file, kept when the export writes more than one.
    std::vector<KvorTranscodeJob> kvor_files;
    double seconds = 0.0;
    float decode_tier = 1.0f;
    std::string encoder;
    std::vector<std::string> encoder_options;
};

bool IsMovieExportFormat(int32_t format);

// The words of the numbered settings ("exr", "prores_hq", "source", "pcm"):
// a number outside the table gives the first word of the table ("exr",
// "prores_hq", "source"), as the job's JSON form writes it.
std::string ExportFormatKey(int32_t format);
std::string ExportCodecKey(int32_t codec);
std::string ExportColorModeKey(int32_t color);
std::string ExportAudioKey(int32_t audio);
// "ProRes 422 HQ", "DNxHR SQ", "H.264" ...
std::string ExportCodecLabel(int32_t codec);

// Name parsers: the text lower-cased (ASCII), then an exact match; false
// leaves `value` untouched.
bool ParseFormatName(const std::string& text, int32_t& value);
bool ParseCodecName(const std::string& text, int32_t& value);
bool ParseColorModeName(const std::string& text, int32_t& value);
bool ParseAudioName(const std::string& text, int32_t& value);
