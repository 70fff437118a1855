/*
 * Checks how picture attributes become text, how the pixel aspect in effect is chosen, and what a
 * clip probe gathers about a sequence or a movie. The aspect tests go through settings and frame
 * metadata shared by the whole program, so their fixture resets these after each test. The probe
 * tests replace file listing, movie probing and delivery with fakes, while the attributes are read
 * from real files in a temporary folder. A probe runs either through RunClipProbeJob, which uses
 * installed services and delivers its result, or through ProbeClip, which takes the services and
 * returns it.
 */
#include "media/readers/picture_attributes.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include "media/image_module/image_module_reader.h"
#include "media/readers/picture_attributes_aspect.h"
#include "media/readers/picture_attributes_probe.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SpecAttributesToText, PrintsEveryValueOfEachAttribute) {
    OIIO::ImageSpec spec(4, 4, 3, OIIO::TypeDesc::HALF);
    // The high bit is set so that a signed reading would print a negative number; the text must be
    // 2147483649.
    const uint32_t timecode[2] = {0x80000001u, 17u};
    spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, timecode);
    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = i * 0.5f;
    spec.attribute("worldToCamera", OIIO::TypeMatrix44, matrix);
    // Of an array of strings only the first is printed, unlike the matrix and the time code, whose
    // values are all listed.
    const OIIO::ustring names[2] = {OIIO::ustring("first"), OIIO::ustring("second")};
    spec.attribute("multiView", OIIO::TypeDesc(OIIO::TypeDesc::STRING, 2), names);
    // 8-bit and 16-bit signed integers give a placeholder text even for a single value, while the
    // plain int below prints as a number.
    const int16_t small[1] = {5};
    spec.attribute("tiny", OIIO::TypeDesc::INT16, small);
    const int8_t tinier[1] = {5};
    spec.attribute("tinier", OIIO::TypeDesc::INT8, tinier);
    spec.attribute("count", -3);
    // Floats are printed with nine significant digits and doubles with seventeen, enough to read
    // back the same value. That is why 0.1f shows as 0.100000001.
    spec.attribute("exposure", 0.1f);
    const double focus = 1.0 / 3.0;
    spec.attribute("focus", OIIO::TypeDesc::DOUBLE, &focus);
    // A half is handed over as its 16 raw bits; the type description tells the library how to read
    // them.
    const uint16_t gain = Imath::half(2.5f).bits();
    spec.attribute("gain", OIIO::TypeDesc::HALF, &gain);
    // The byte 0xff cannot occur in UTF-8. It is replaced by the three bytes of U+FFFD, and the
    // text around it stays.
    spec.attribute("Software", "bad \xff bytes");

    PictureMetadata metadata;
    SpecAttributesToText(HeaderOfSpec(spec), metadata);
    EXPECT_EQ(metadata["smpte:TimeCode"], "2147483649, 17");
    EXPECT_EQ(metadata["worldToCamera"], "0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5");
    EXPECT_EQ(metadata["multiView"], "first");
    EXPECT_EQ(metadata["tiny"], "<complex_type>");
    EXPECT_EQ(metadata["tinier"], "<complex_type>");
    EXPECT_EQ(metadata["count"], "-3");
    EXPECT_EQ(metadata["exposure"], "0.100000001");
    EXPECT_EQ(metadata["focus"], "0.33333333333333331");
    EXPECT_EQ(metadata["gain"], "2.5");
    EXPECT_EQ(metadata["Software"], "bad \xEF\xBF\xBD bytes") << "mended into UTF-8";
    EXPECT_EQ(metadata.count("PixelAspectRatio"), 0u);
}

TEST(SpecAttributesToText, APixelAspectOtherThanOneGetsSixDecimals) {
    OIIO::ImageSpec spec(4, 4, 3, OIIO::TypeDesc::HALF);
    PictureMetadata metadata;
    spec.attribute("PixelAspectRatio", 2.0f);
    SpecAttributesToText(HeaderOfSpec(spec), metadata);
    EXPECT_EQ(metadata["PixelAspectRatio"], "2.000000");
    // Setting the same name again replaces the attribute, and the second conversion must overwrite
    // the "2.000000" already in the map.
    spec.attribute("PixelAspectRatio", 1.0f);
    SpecAttributesToText(HeaderOfSpec(spec), metadata);
    EXPECT_EQ(metadata["PixelAspectRatio"], "1");
}

class PixelAspect : public ::testing::Test {
protected:
    // Mode, custom aspect and frame metadata outlive a test, so they go back to neutral values
    // here, even after a failed check.
    void TearDown() override {
        SetPixelAspectMode(0);
        SetCustomPixelAspect(1.0f);
        ReplaceCurrentFrameMetadata({});
    }
};

TEST_F(PixelAspect, FixedModesThenMetadataThenPictureSize) {
    SetCustomPixelAspect(1.8f);
    // A 1440x1080 picture would get 1.33 from its size, so mode 1 giving 1.0 shows that a fixed
    // mode overrides it. Mode 5 takes the custom value, and modes outside the known range, 9 and
    // -1, give 1.0.
    const std::pair<int32_t, float> modes[] = {{1, 1.0f}, {2, 1.33f}, {3, 1.5f}, {4, 2.0f},
                                               {5, 1.8f}, {9, 1.0f},  {-1, 1.0f}};
    for (const auto& [mode, aspect] : modes) {
        SetPixelAspectMode(mode);
        EXPECT_EQ(EffectivePixelAspect(1440, 1080), aspect) << "mode " << mode;
    }

    // In mode 0 a usable aspect from the metadata comes first, and the picture size decides
    // otherwise.
    SetPixelAspectMode(0);
    struct Case {
        const char* text;
        float width, height, aspect;
    };
    // A leading number is enough, so "1.5x" gives 1.5, and leading space is skipped. Text without
    // a number, zero, negative and huge values fall back to the size: "-2" at 2880x2160 gives the
    // 2.0 that this size gets without metadata. Sizes are rounded first, so 1439.6 x 1080.4 counts
    // as 1440x1080.
    const Case cases[] = {
        {"1.5x", 1920, 1080, 1.5f}, {" 2", 1920, 1080, 2.0f},   {"abc", 1440, 1080, 1.33f},    {"0", 1920, 1080, 1.0f},
        {"-2", 2880, 2160, 2.0f},   {"1e99", 1920, 1080, 1.0f}, {"", 1439.6f, 1080.4f, 1.33f},
    };
    for (const Case& c : cases) {
        ReplaceCurrentFrameMetadata({{"PixelAspectRatio", c.text}});
        EXPECT_EQ(EffectivePixelAspect(c.width, c.height), c.aspect) << "\"" << c.text << "\"";
    }
    ReplaceCurrentFrameMetadata({});
    EXPECT_EQ(EffectivePixelAspect(2880, 2160), 2.0f);
    EXPECT_EQ(EffectivePixelAspect(1920, 1080), 1.0f);
}

// Services that record what the job asked for.
struct FakeServices {
    std::vector<std::string> listing;
    std::vector<std::string> delays;
    std::vector<SequenceLogic::ClipProbeResult> delivered;
    int listed = 0;

    // The functions keep a pointer to this object, so it must stay in place and outlive any
    // services made from it.
    ClipProbeServices Make() {
        ClipProbeServices services;
        services.list_sequence_files = [this](const std::string&) {
            ++listed;
            return listing;
        };
        services.probe_clip_frames = [](const std::string&) { return ClipFrameCount{true, 240, 24.0}; };
        services.picture_orientation = [](const std::string&) { return 3; };
        services.probe_delay = [this] { delays.push_back("delay"); };
        services.deliver_result = [this](SequenceLogic::ClipProbeResult&& result) { delivered.push_back(result); };
        return services;
    }
};

TEST(ClipProbeJob, CountsFilesAndReadsAttributesOfTheFirstFile) {
    testsupport::TempDir dir;
    auto part = picture_test::PatternPart(8, 8, {"R", "G", "B"}, OIIO::TypeDesc::HALF);
    part.spec.attribute("PixelAspectRatio", 2.0f);
    part.spec.attribute("XResolution", 72.0f);
    picture_test::WritePicture(dir / "shot.0001.exr", part);

    FakeServices fake;
    // The job names shot.0005.exr, which does not exist, while the listing holds shot.0001.exr.
    // Attributes can therefore come only from the first listed file.
    fake.listing = {(dir / "shot.0001.exr").string()};
    SetClipProbeServices(fake.Make());
    ClipProbeJob job;
    job.request_id = 7;
    job.request_tag = 9;
    job.path = (dir / "shot.0005.exr").string();
    job.count_frames = true;
    job.read_attributes = true;
    job.attributes_from_first_file = true;
    RunClipProbeJob(job);
    // Removes the services before fake goes out of scope, since they point into it.
    SetClipProbeServices({});

    ASSERT_EQ(fake.delivered.size(), 1u);
    const SequenceLogic::ClipProbeResult& result = fake.delivered[0];
    EXPECT_EQ(result.request_id, 7u);
    EXPECT_EQ(result.request_tag, 9u);
    EXPECT_EQ(fake.listed, 1) << "listed once, for the count";
    EXPECT_TRUE(result.files_listed);
    EXPECT_TRUE(result.count_valid);
    EXPECT_EQ(result.frame_count, 1);
    EXPECT_EQ(result.orientation, 3) << "a single picture gets its orientation";
    EXPECT_TRUE(result.attributes_read);
    EXPECT_EQ(result.pixel_aspect, 2.0f);
    EXPECT_EQ(result.x_resolution, 72.0f);
    EXPECT_EQ(result.y_resolution, 144.0f) << "OpenEXR keeps one resolution; the library derives Y with the aspect";
    EXPECT_EQ(fake.delays.size(), 1u);
}

TEST(ClipProbeJob, MoviesAndUnreadablePicturesKeepTheDefaults) {
    testsupport::TempDir dir;
    FakeServices fake;
    ClipProbeJob movie;
    // The movie file is never created: its count and rate come from the fake probe. Listing files
    // and reading attributes are asked for as well, but are skipped for a movie.
    movie.path = (dir / "clip.mov").string();
    movie.is_movie = true;
    movie.count_frames = true;
    movie.list_files = true;
    movie.read_attributes = true;
    SequenceLogic::ClipProbeResult result = ProbeClip(movie, fake.Make());
    EXPECT_TRUE(result.count_valid);
    EXPECT_EQ(result.frame_count, 240);
    EXPECT_EQ(result.fps, 24.0);
    EXPECT_FALSE(result.files_listed);
    EXPECT_FALSE(result.attributes_read);

    // Written under an .exr name so that the image library picks the OpenEXR writer, then copied
    // to frame.KVBX. The content is readable, so it is the extension, in capitals too, that keeps
    // the attributes from being read.
    picture_test::WritePicture(dir / "own.KVBX.exr",
                               picture_test::PatternPart(4, 4, {"R", "G", "B"}, OIIO::TypeDesc::HALF));
    picture_test::WriteBytes(dir / "frame.KVBX", picture_test::ReadBytes(dir / "own.KVBX.exr"));
    ClipProbeJob own;
    own.path = (dir / "frame.KVBX").string();
    own.read_attributes = true;
    result = ProbeClip(own, fake.Make());
    EXPECT_FALSE(result.attributes_read) << "the program's own pictures are left alone";

    // Here the extension is accepted but the content is not a picture, so the aspect must stay at
    // its default of 1.0.
    picture_test::WriteBytes(dir / "noise.exr", "not a picture");
    own.path = (dir / "noise.exr").string();
    result = ProbeClip(own, fake.Make());
    EXPECT_FALSE(result.attributes_read);
    EXPECT_EQ(result.pixel_aspect, 1.0f);
}

}  // namespace
