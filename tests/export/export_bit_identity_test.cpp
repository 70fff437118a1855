// Exports the same clips to every movie codec and to OpenEXR and compares
// what was written with the frame hashes that the player's exports have always
// produced, so work on the speed of the frame path can never change a file.
// Every case here converts through RGB (its matrix, plane format or size is
// not the encoder's); frames passed to the encoder as decoded are checked
// against their own references in export_pass_through_test.cpp.
#include <gtest/gtest.h>

#include <sched.h>

#include <string>
#include <vector>

#include "export/export_run.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

// Odd-sized (not a multiple of 8 or 16) so that the conversions' row ends count.
std::string GrainClip() {
    return testsupport::SharedSample(
        "bit_identity_grain.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=350x198:rate=24:duration=0.25", "-vf",
                                   "noise=alls=24:allf=t", "-threads", "1", "-c:v", "libx264", "-preset", "veryfast",
                                   "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
}

// Ten bits with an alpha channel.
std::string AlphaClip() {
    return testsupport::SharedSample(
        "bit_identity_alpha.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=350x198:rate=24:duration=0.125", "-vf",
                                   "format=yuva444p10le,geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a='X*4+Y'", "-c:v",
                                   "prores_ks", "-profile:v", "4", testsupport::kSampleOut}));
}

// JPEG range (yuvj422p), which the scaler takes under another format's name.
std::string JpegRangeClip() {
    return testsupport::SharedSample(
        "bit_identity_jpeg.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=350x198:rate=24:duration=0.125", "-c:v", "mjpeg",
                                   "-pix_fmt", "yuvj422p", "-q:v", "3", testsupport::kSampleOut}));
}

// Ten-bit 4:2:2 tagged BT.2020, standard definition (a matrix of its own).
std::string TenBitClip() {
    return testsupport::SharedSample(
        "bit_identity_ten_bit.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24:duration=0.125", "-c:v",
                                   "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le", "-colorspace", "bt2020nc",
                                   testsupport::kSampleOut}));
}

// The libx264 and libx265 encoders choose their thread count from the usable
// cores, and with several threads their output changes from run to run; on
// one core it is the same every time.
class OneCore {
public:
    OneCore() {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
            return;
        }
    }
    ~OneCore() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    bool Pinned() const { return pinned_; }

private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

std::string ShellQuotedPath(const std::string& path) { return "'" + path + "'"; }

// One digest over the per-frame hashes of the decoded pictures.
std::string MovieFramesDigest(const std::string& path) {
    const std::string frames = testsupport::ShellOutput("ffmpeg -v error -i " + ShellQuotedPath(path) +
                                                        " -map 0:v -f framemd5 - | grep -v '^#' | md5sum");
    return frames.substr(0, 32);
}

// One digest over the pixel hashes of every frame file.
std::string ExrPixelsDigest(const std::vector<std::string>& frames) {
    std::string files;
    for (const std::string& frame : frames) files += " " + ShellQuotedPath(frame);
    const std::string info = testsupport::ShellOutput("oiiotool --info -v --hash" + files + " | grep -c SHA-1");
    if (std::stoul(info.empty() ? "0" : info) != frames.size()) return "missing pixel hashes";
    return testsupport::ShellOutput("oiiotool --info -v --hash" + files + " | grep SHA-1 | md5sum").substr(0, 32);
}

struct BitIdentityCase {
    const char* name;
    std::string (*source)();
    int32_t format;
    int32_t codec;
    const char* chroma;
    int32_t resize_w;
    const char* expected;
};

// Digests of the files the export wrote before its frame path was reworked
// (on one core, from the same sample clips). Sources of 8 bits a sample were
// taken again when their samples became exactly byte / 255: with the byte
// path switched off, the reworked path still writes the earlier digests.
const BitIdentityCase kBitIdentityCases[] = {
    {"prores_proxy", GrainClip, kExportMov, kCodecProresProxy, "", 0, "155bfb4125c18b0ffad992ec59383c5a"},
    {"prores_lt", GrainClip, kExportMov, kCodecProresLt, "", 0, "b658efbd78b267ead8cb9faf59a6ecfd"},
    {"prores_422", GrainClip, kExportMov, kCodecProres422, "", 0, "0dace7f93793b40191b9a54a5803f191"},
    {"prores_hq", GrainClip, kExportMov, kCodecProresHq, "", 0, "4891423d4fda4f2a34912babe18dc97b"},
    {"prores_4444", GrainClip, kExportMov, kCodecProres4444, "", 0, "819c11189bedf9e72b63a6e7de262234"},
    {"dnxhr_lb", GrainClip, kExportMov, kCodecDnxhrLb, "", 0, "5d132bd4e29432759db50cc57f401577"},
    {"dnxhr_sq", GrainClip, kExportMov, kCodecDnxhrSq, "", 0, "ed0055019ffdfda073c93071390348d6"},
    {"dnxhr_hq", GrainClip, kExportMov, kCodecDnxhrHq, "", 0, "09dc66fa90a7102b0fab4fc0937f5391"},
    {"dnxhr_hqx", GrainClip, kExportMov, kCodecDnxhrHqx, "", 0, "533225bf83724ab4fc422624cb07fbed"},
    {"dnxhr_444", GrainClip, kExportMov, kCodecDnxhr444, "", 0, "39447450348fbcdf388698bd67c689fe"},
    {"h264", GrainClip, kExportMp4, kCodecH264, "", 0, "8c37d07f518d16c64b0182e9a809df0d"},
    {"h265", GrainClip, kExportMp4, kCodecH265, "", 0, "a502d1ddf222da2a76306cf549703c73"},
    {"mjpeg", GrainClip, kExportMov, kCodecMjpeg, "", 0, "039e50af2242596a61d97422d7f390e4"},
    {"h264_444_mov", GrainClip, kExportMov, kCodecH264, "444", 0, "2e4488d1c955fa861e5f63bc42fd2579"},
    {"mjpeg_420", GrainClip, kExportMov, kCodecMjpeg, "420", 0, "70800b4da6cfbf7e89cb161eab18b360"},
    {"prores_hq_smaller", GrainClip, kExportMov, kCodecProresHq, "", 176, "787f76a75b90be2a9e05afbcb58444fb"},
    {"alpha_prores_4444", AlphaClip, kExportMov, kCodecProres4444, "", 0, "add91cc0143336f9efe175d89a499f10"},
    {"jpeg_range_prores_hq", JpegRangeClip, kExportMov, kCodecProresHq, "", 0, "8b67e050532a445444014ce38416659f"},
    {"jpeg_range_exr", JpegRangeClip, kExportExr, 0, "", 0, "74457e0f41c0cfeb462ca9a677000dde"},
    {"ten_bit_h264", TenBitClip, kExportMp4, kCodecH264, "", 0, "50e9bd9e6479d80e4400a6fe82154bd3"},
    {"ten_bit_exr", TenBitClip, kExportExr, 0, "", 0, "46f20db10623eae6e21e1d20bded9f32"},
    {"exr", GrainClip, kExportExr, 0, "", 0, "b4c1d9de15354b140e4658b44d6fe046"},
    {"alpha_exr", AlphaClip, kExportExr, 0, "", 0, "36a87ca010eb2e90d44f3dc3954de9a3"},
    {"alpha_exr_smaller", AlphaClip, kExportExr, 0, "", 120, "f37d39989b40ec18d2473d3551824bea"},
};

void ExpectTheSameFramesAsBefore(bool skip_thread_dependent) {
    testsupport::TempDir dir;
    for (const BitIdentityCase& c : kBitIdentityCases) {
        // libx265 codes other pictures on several threads; the others' decoded
        // frames do not depend on their thread count.
        if (skip_thread_dependent && c.codec == kCodecH265) continue;
        ExportJob job;
        job.source = c.source();
        job.format = c.format;
        job.codec = c.codec;
        job.chroma = c.chroma;
        job.resize_w = c.resize_w;
        // libx264's choices vary with things outside the pictures (from run
        // to run on several threads); lossless, its decoded frames are the
        // pictures it was given, whatever it chose.
        if (c.codec == kCodecH264 && c.format != kExportExr) job.crf = 0;
        job.audio = kAudioNone;
        const bool movie = c.format != kExportExr;
        job.output =
            (dir / (std::string(c.name) + (movie ? (c.format == kExportMp4 ? ".mp4" : ".mov") : ".####.exr"))).string();
        const ExportResult result = RunExportJob(job, nullptr, {});
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        ASSERT_FALSE(result.outputs.empty()) << c.name;
        const std::string digest = movie ? MovieFramesDigest(result.outputs.front()) : ExrPixelsDigest(result.outputs);
        EXPECT_EQ(digest, c.expected) << c.name;
    }
}

void RequireSampleClips() {
    ASSERT_FALSE(GrainClip().empty());
    ASSERT_FALSE(AlphaClip().empty());
    ASSERT_FALSE(JpegRangeClip().empty());
    ASSERT_FALSE(TenBitClip().empty());
}

TEST(ExportBitIdentity, EveryCodecAndExrWriteTheSameFramesAsBefore) {
    RequireSampleClips();
    const OneCore pin;
    ASSERT_TRUE(pin.Pinned());
    ExpectTheSameFramesAsBefore(false);
}

// On every core the conversions run in bands of rows on the grade threads
// (rounds that split, convert and interleave within each band), and must
// still write the same pictures.
TEST(ExportBitIdentity, BandsOnEveryCoreWriteTheSameFrames) {
    RequireSampleClips();
    ExpectTheSameFramesAsBefore(true);
}

}  // namespace
