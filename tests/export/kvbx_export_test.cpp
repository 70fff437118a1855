// Exports to the program's own pictures (.kvbx), read back with the codec's
// reader: one-layer stills, every layer of a multi-layer sequence, groups of
// predicted pictures and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_reader.h"
#include "export/export_run.h"
#include "export/frame_operations.h"
#include "export/kvbx_writer.h"
#include "export/kvor_frame_record.h"
#include "model/kvor_attributes.h"
#include "export/still_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// A written picture: its layers by name and each layer's samples as floats.
struct ReadBack {
    // Stays false when the file cannot be opened or a layer cannot be read; the lists may then
    // hold only the layers read before the failure.
    bool ok = false;
    // names, samples and channels run in parallel: the same index means the same layer in all
    // three.
    std::vector<std::string> names;
    // Samples are interleaved by channel, so in a three-channel layer index 2 is the first pixel's
    // blue and index 3 the second pixel's red.
    std::vector<std::vector<float>> samples;
    std::vector<int> channels;
    kvor::KvorAttributes attributes;
};

// Decodes each layer in full and widens its samples to float, so tests can compare values without
// caring how the file stores them.
ReadBack ReadKvbx(const std::string& path) {
    ReadBack back;
    kvor::KvorReader reader;
    if (reader.openFile(path) != KvorResult::Ok) return back;
    for (const kvor::KvbxLayerRecord& layer : reader.layers) {
        // The buffer gets the layer's full size before the read, and the loop below relies on that
        // size to find the end of the samples.
        std::vector<uint8_t> bytes(reader.layerByteSizeFull(layer));
        if (reader.readAov(layer.id, 0, bytes) != KvorResult::Ok) return back;
        std::vector<float> values;
        // The step and the decoding must agree: data type 1 is read as 16-bit halves, anything
        // else as 32-bit floats. A 64 × 48 half layer of three channels is 18432 bytes and gives
        // 9216 values.
        for (std::size_t at = 0; at < bytes.size(); at += layer.SampleBytes())
            values.push_back(layer.data_type == 1 ? kvor::kvorHalfToFloat(kvor::LoadLe<uint16_t>(&bytes[at]))
                                                  : kvor::LoadFloatLe(&bytes[at]));
        back.names.emplace_back(layer.NameView());
        back.samples.push_back(std::move(values));
        back.channels.push_back(layer.channels);
    }
    back.attributes = reader.attributes;
    // Set last, so true means that every layer was decoded and the attributes were taken over.
    back.ok = true;
    return back;
}

// Numbered EXRs of 64 × 48 with a colour main layer, a "diffuse" layer and a
// depth channel; frame k's main red is 0.1 × (k + 1).
class KvbxExport : public ::testing::Test {
protected:
    // Writes the frames with oiiotool and then points job_ at them, so a test calls this before it
    // changes the job. The three images are joined by --chappend into one file whose channel names
    // define the layers.
    void MakeSequence(int frames) {
        for (int k = 0; k < frames; ++k) {
            // Frame 0 becomes file 1001 with red 0.1, frame 1 becomes file 1002 with red 0.2. The
            // differing red tells the frames apart when they are read back.
            const std::string red = std::to_string(0.1 * (k + 1));
            ASSERT_EQ(testsupport::RunProgram({"oiiotool",
                                               "--pattern",
                                               "constant:color=" + red + ",0.25,0.5",
                                               "64x48",
                                               "3",
                                               "--chnames",
                                               "R,G,B",
                                               "--pattern",
                                               "constant:color=0.75,0.5,0.25",
                                               "64x48",
                                               "3",
                                               "--chnames",
                                               "diffuse.R,diffuse.G,diffuse.B",
                                               "--chappend",
                                               "--pattern",
                                               "constant:color=12.5",
                                               "64x48",
                                               "1",
                                               "--chnames",
                                               "Z",
                                               "--chappend",
                                               "-d",
                                               "half",
                                               "-o",
                                               (dir_ / ("render." + std::to_string(1001 + k) + ".exr")).string()}),
                      0);
        }
        // Only the first file is named; the export finds the rest of the sequence from its number.
        job_.source = (dir_ / "render.1001.exr").string();
        // The "out" folder is not made here, so the export has to create it. The four # signs take
        // the frame number of the source.
        job_.output = (dir_ / "out" / "render.####.kvbx").string();
        job_.format = kExportKvbx;
        job_.compression = "lossless";
    }

    // Must match the output pattern set in MakeSequence. The numbers used here have four digits
    // already, so no padding is needed.
    std::string Written(int number) const {
        return (dir_ / "out" / ("render." + std::to_string(number) + ".kvbx")).string();
    }

    testsupport::TempDir dir_;
    // GoogleTest builds a new fixture for each test, so changes to the job do not reach the next
    // one. Within a test they stay in force from one run to the next.
    ExportJob job_;
};

TEST_F(KvbxExport, EveryLayerOfASequenceFrameIsWrittenAndReadsBack) {
    MakeSequence(2);
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    // Output files carry the source's own numbers, 1001 and 1002, rather than counting from zero.
    EXPECT_EQ(result.outputs, (std::vector<std::string>{Written(1001), Written(1002)}));
    EXPECT_TRUE(result.warnings.empty());

    const ReadBack second = ReadKvbx(Written(1002));
    ASSERT_TRUE(second.ok);
    // Channels without a prefix form the layer "Beauty", a prefix such as "diffuse" becomes a
    // layer name, and the depth channel is a layer of its own with one channel.
    EXPECT_EQ(second.names, (std::vector<std::string>{"Beauty", "diffuse", "Z"}));
    ASSERT_EQ(second.channels, (std::vector<int>{3, 3, 1}));
    // The second frame's red is 0.1 × 2. A half cannot hold 0.2 exactly, hence the tolerance even
    // though the coding is lossless.
    EXPECT_NEAR(second.samples[0][0], 0.2f, 1e-3f);
    EXPECT_NEAR(second.samples[0][2], 0.5f, 1e-3f);
    EXPECT_NEAR(second.samples[1][0], 0.75f, 1e-3f);
    // The last sample of the depth layer, index 3071, shows that the layer was filled to its end.
    EXPECT_NEAR(second.samples[2][64 * 48 - 1], 12.5f, 1e-2f);
    EXPECT_EQ(second.attributes.getInt("kvor.layer_count"), 3);
    // frame.number is the number in the file name, while frame.source_index counts from 0, so file
    // 1002 has index 1.
    EXPECT_EQ(second.attributes.getInt("frame.number"), 1002);
    EXPECT_EQ(second.attributes.getInt("frame.source_index"), 1);
    // The label names the first file of the sequence, also in the second frame.
    EXPECT_EQ(second.attributes.getString("kvor.source"), job_.source);

    // Only the main layer, asked by name: a frame of one layer.
    job_.all_layers = false;
    // The layer is found whatever its case, and the file takes the spelling of the request:
    // "Diffuse", not the source's "diffuse".
    job_.layer = "Diffuse";
    ASSERT_TRUE(RunExportJob(job_, nullptr, {}).ok);
    // The second run writes to the same names, so this reads the file that replaced the one from
    // the first run.
    const ReadBack main_only = ReadKvbx(Written(1001));
    EXPECT_EQ(main_only.names, std::vector<std::string>{"Diffuse"});
    EXPECT_NEAR(main_only.samples[0][0], 0.75f, 1e-3f);
}

TEST_F(KvbxExport, AResizedSequenceKeepsOnlyItsMainLayerAndSaysSoOnce) {
    MakeSequence(3);
    // Only the width is set; the height follows the aspect ratio, so 64 × 48 becomes 32 × 24.
    job_.resize_w = 32;
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    // Three frames lose their extra layers but the list holds one warning, since it is given per
    // export and not per frame.
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"resized export: only the main layer is written to the .kvbx frames"});
    const ReadBack first = ReadKvbx(Written(1001));
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.names, std::vector<std::string>{"Beauty"});
    // The channel count is taken from the file, so the check is on the picture size alone.
    EXPECT_EQ(first.samples[0].size(), 32u * 24u * static_cast<unsigned>(first.channels[0]));
}

TEST_F(KvbxExport, AGroupOfPicturesPredictsFromThePreviousFrame) {
    MakeSequence(5);
    // Prediction between frames needs this profile; KvorOptionsSummary describes the others as
    // intra only.
    job_.compression = "htj2k";
    job_.temporal_gop = 3;
    job_.all_layers = false;
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    // Key, predicted, predicted, key, predicted.
    EXPECT_EQ(result.predicted_frames, 3);
    // Each predicted frame refers to the one just before it, not to the key of its group: 1003
    // names 1002. References are bare file names without a folder.
    const std::vector<std::pair<int, std::string>> references = {
        {1001, ""}, {1002, "render.1001.kvbx"}, {1003, "render.1002.kvbx"}, {1004, ""}, {1005, "render.1004.kvbx"}};
    for (const auto& [number, reference] : references) {
        kvor::KvorReader reader;
        ASSERT_EQ(reader.openFile(Written(number)), KvorResult::Ok) << number;
        // A key frame has no reference to name, and an absent attribute is compared as an empty
        // string.
        EXPECT_EQ(std::string(reader.attributes.getString("temporal.reference").value_or("")), reference) << number;
    }
}

// Each file of a several-file export keeps a record of what it carries; an
// export of one file keeps none.
TEST_F(KvbxExport, EachFileOfASeveralFileExportKeepsItsRecord) {
    MakeSequence(3);
    job_.compression = "htj2k";
    job_.temporal_gop = 3;
    job_.all_layers = false;
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.kvor_files.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const KvorTranscodeJob& record = result.kvor_files[k];
        SCOPED_TRACE(k);
        // In a record, source_path is the .kvbx file that was written, not the EXR it came from;
        // that one is in the label "kvor.source".
        EXPECT_EQ(record.source_path, Written(1001 + static_cast<int>(k)));
        EXPECT_EQ(record.width, 64);
        EXPECT_EQ(record.height, 48);
        ASSERT_EQ(record.layers.size(), 1u);
        EXPECT_EQ(record.layers[0].name, "Beauty");
        EXPECT_EQ(record.labels.at("kvor.source"), job_.source);
        // The record's colour names are the ones the file was labelled with.
        kvor::KvorReader reader;
        ASSERT_EQ(reader.openFile(record.source_path), KvorResult::Ok);
        // The "?" keeps an absent attribute from passing as an empty name in the record.
        EXPECT_EQ(record.labels.at("ocio.colorspace"), reader.attributes.getString("ocio.colorspace").value_or("?"));
        EXPECT_EQ(record.colour.display, reader.attributes.getString("ocio.display").value_or("?"));
        // The group of 3 covers all three frames, so only the first is a key; each of the others
        // predicts its single layer.
        EXPECT_EQ(record.predicted_layers, k == 0 ? 0u : 1u);
    }

    // In and out count from 0 and are both included, so 0 to 0 exports one frame.
    job_.in = 0;
    job_.out = 0;
    const ExportResult single = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(single.ok) << single.error;
    EXPECT_EQ(single.outputs.size(), 1u);
    EXPECT_TRUE(single.kvor_files.empty());
}

// Taking the record empties the writer's labels and layer list, so a writer
// used for a second file records that file's layers alone.
TEST(KvorFrameRecord, TakingTheRecordStartsTheNextFileFromEmpty) {
    testsupport::TempDir dir;
    const std::vector<float> pixels(16 * 8 * 4, 0.5f);
    KvorWriteSettings settings;
    settings.profile = "htj2k";
    settings.bits = 16;
    settings.levels = 1;
    settings.source = "/shots/a.exr";
    // Declared outside the loop because the test is about reusing one writer.
    kvor::KvorFrameWriter writer;
    std::vector<KvorTranscodeJob> records;
    for (const char* name : {"first", "second"}) {
        std::string error;
        // The order of calls for one file: Begin, AddLayer, finish the frame, then take the
        // record. The record is built from what the writer gathered, so it has to be taken before
        // the writer starts on the next file.
        ASSERT_TRUE(writer.Begin(16, 8, settings, error)) << error;
        ASSERT_TRUE(writer.AddLayer({name, pixels.data(), 16, 8}, error)) << error;
        ASSERT_TRUE(FinishKvbxFrame(writer, (dir / (std::string(name) + ".kvbx")).string(), error)) << error;
        records.push_back(TakeKvorFrameRecord(writer));
        EXPECT_TRUE(writer.written_layers.empty());
        EXPECT_TRUE(writer.written_labels.empty());
        // The second file is written without a source, so a label left over from the first would
        // show up in its record.
        settings.source.clear();
    }
    ASSERT_EQ(records[1].layers.size(), 1u);
    EXPECT_EQ(records[1].layers[0].name, "second");
    EXPECT_EQ(records[0].labels.at("kvor.source"), "/shots/a.exr");
    EXPECT_EQ(records[1].labels.count("kvor.source"), 0u);
    // Taking a record does not fill in the path; in the records of a whole export run it is set.
    EXPECT_TRUE(records[1].source_path.empty());
}

TEST(KvbxStill, AOneLayerPictureIsWrittenAndBadSettingsWriteNothing) {
    testsupport::TempDir dir;
    ExportFrame frame;
    frame.width = 20;
    frame.height = 10;
    frame.pixels.assign(20 * 10 * 4, 0.25f);
    // Alpha gets a value of its own so that a swapped or dropped channel is noticed.
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 0.5f;
    ExportJob job;
    job.format = kExportKvbx;
    job.compression = "lossless";
    job.bit_depth = 32;
    // The folder "deep" does not exist yet; writing the still creates it.
    const std::string path = (dir / "deep" / "still.kvbx").string();
    std::string error;
    ASSERT_TRUE(WriteStillFrame(path, frame, job, error)) << error;
    const ReadBack back = ReadKvbx(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.names, std::vector<std::string>{"beauty"});
    ASSERT_EQ(back.channels, std::vector<int>{4});
    // 0.25 and 0.5 are exact in binary and the file is lossless with 32 bits, so no wider
    // tolerance is needed.
    EXPECT_FLOAT_EQ(back.samples[0][1], 0.25f);
    EXPECT_FLOAT_EQ(back.samples[0][3], 0.5f);

    // One setting is wrong in each case: an unknown profile with a good width, then a good profile
    // with a width of 0.
    struct Refusal {
        std::string compression;
        int width;
        std::string error;
    };
    for (const Refusal& refusal : {Refusal{"jpeg", 20, "kvbx profile: htj2k, wavelet, lossless or raw"},
                                   Refusal{"lossless", 0, "nothing to write"}}) {
        job.compression = refusal.compression;
        ExportFrame bad = frame;
        bad.width = refusal.width;
        // The width in the name gives each case its own file, so the check that nothing exists
        // cannot be upset by the other case.
        const std::string refused = (dir / ("refused-" + std::to_string(refusal.width) + ".kvbx")).string();
        EXPECT_FALSE(WriteStillFrame(refused, bad, job, error));
        EXPECT_EQ(error, refusal.error);
        EXPECT_FALSE(std::filesystem::exists(refused));
    }
}

}  // namespace
