// ASC CDL files: the three forms, the row picking, the refusals of hostile or
// broken files (a FIFO is refused at once, never waited on), and the numbers
// read, checked against OpenColorIO's own reader of the same file.
#include "colour/cdl/cdl_file.h"
#include "colour/cdl/cdl_loader.h"

#include "colour/grade_cpu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/late_rescue.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// An empty id leaves the attribute out altogether, which is not the same as writing an empty one.
// The slope and the rest go in as given, so a caller can try commas or broken content; the
// saturation is fixed at 0.9.
std::string Correction(const std::string& id, const std::string& slope = "1.1 1.0 0.9",
                       const std::string& rest = "<Offset>0.01 0 -0.02</Offset><Power>1 1.2 0.8</Power>") {
    return "<ColorCorrection" + (id.empty() ? std::string() : " id=\"" + id + "\"") + "><SOPNode><Slope>" + slope +
           "</Slope>" + rest + "</SOPNode><SatNode><Saturation>0.9</Saturation></SatNode></ColorCorrection>";
}

std::string Collection(const std::string& inside) {
    return "<?xml version=\"1.0\"?>\n<ColorCorrectionCollection xmlns=\"urn:ASC:CDL:v1.2\">\n" + inside +
           "\n</ColorCorrectionCollection>\n";
}

// The check is an EXPECT, so a text that is wrongly accepted is printed and the remaining cases
// still run.
std::string Refusal(const std::string& text) {
    CdlDocument document;
    std::string error;
    EXPECT_FALSE(ReadCdlDocument(text, document, error)) << text;
    return error;
}

// One document object serves all the reads on purpose: each read has to replace what the one
// before left, as the counts falling from two corrections to one and the single note show.
TEST(CdlDocuments, ReadsTheThreeFormsInFileOrder) {
    CdlDocument document;
    std::string error;
    ASSERT_TRUE(ReadCdlDocument(Correction(""), document, error)) << error;
    EXPECT_EQ(document.kind, CdlDocumentKind::kCorrection);
    ASSERT_EQ(document.corrections.size(), 1u);
    EXPECT_DOUBLE_EQ(document.corrections[0].values.slope[0], 1.1);
    EXPECT_DOUBLE_EQ(document.corrections[0].values.offset[2], -0.02);
    EXPECT_DOUBLE_EQ(document.corrections[0].values.saturation, 0.9);

    // The reference between A and B becomes a note and takes no place in the list, so B is at
    // index 1. B's slope also shows that commas separate values as spaces do.
    ASSERT_TRUE(ReadCdlDocument(
        Collection(Correction("A") + "<ColorCorrectionRef ref=\"x\"/>" + Correction("B", "1,1,1")), document, error))
        << error;
    ASSERT_EQ(document.corrections.size(), 2u);
    EXPECT_EQ(document.corrections[1].id, "B");
    EXPECT_EQ(document.notes, std::vector<std::string>{"a ColorCorrectionRef is not followed"});

    const std::string list = "<ColorDecisionList>\n<ColorDecision>" + Correction("shot_010") +
                             "</ColorDecision>\n<ColorDecision><ColorCorrectionRef ref=\"y\"/></ColorDecision>\n"
                             "<ColorDecision/></ColorDecisionList>";
    ASSERT_TRUE(ReadCdlDocument(list, document, error)) << error;
    EXPECT_EQ(document.kind, CdlDocumentKind::kDecisionList);
    EXPECT_EQ(document.corrections.size(), 1u);
    EXPECT_EQ(document.notes, std::vector<std::string>{"line 3: a ColorCorrectionRef is not followed"});
    // No SOPNode and no SatNode: the identity.
    ASSERT_TRUE(ReadCdlDocument("<ColorCorrection/>", document, error)) << error;
    EXPECT_EQ(document.corrections[0].values, CdlValues{});
}

TEST(CdlDocuments, RefusesBrokenFilesWithTheirReason) {
    // Everything around the slope is valid, so the slope text put between these two halves is the
    // one possible reason for a refusal.
    const std::string sop_open = "<ColorCorrection id=\"a\"><SOPNode><Slope>";
    const std::string sop_close = "</Slope><Offset>0 0 0</Offset><Power>1 1 1</Power></SOPNode></ColorCorrection>";
    const struct {
        std::string text, reason;
    } cases[] = {
        {sop_open + "1 1" + sop_close, "line 1: ColorCorrection \"a\": Slope has 2 value(s), 3 expected"},
        {sop_open + "1 1 1 1" + sop_close, "line 1: ColorCorrection \"a\": Slope has more than 3 value(s), 3 expected"},
        {sop_open + "1 x 1" + sop_close, "line 1: ColorCorrection \"a\": Slope \"x\" is not a number"},
        {sop_open + "1 inf 1" + sop_close, "line 1: ColorCorrection \"a\": Slope a value is not finite"},
        {sop_open + "120 1 1" + sop_close, "line 1: ColorCorrection \"a\": the red slope 120 is not between 0 and 100"},
        {"<ColorCorrection><SOPNode><Slope>1 1 1</Slope></SOPNode></ColorCorrection>",
         "line 1: ColorCorrection: SOPNode has no Offset"},
        {"<ColorCorrection><SatNode><Saturation>1</Saturation></SatNode><SATNode/></ColorCorrection>",
         "line 1: ColorCorrection: two SatNode"},
        {"<ColorCorrection id=\"a\tb\"/>", "line 1: ColorCorrection: its id has a control character"},
        {Collection(Correction("A") + "\n" + Correction("A")), "line 4: two corrections have the id \"A\""},
        {"<ColorDecisionList><ColorDecision>" + Correction("") + Correction("") +
             "</ColorDecision></ColorDecisionList>",
         "line 1: a ColorDecision has two ColorCorrection"},
        {"<ColorDecision/>", "not an ASC CDL file (its root element is <ColorDecision>)"},
        {"<ColorCorrectionCollection/>", "the file has no ColorCorrection"},
        {"", "line 1: no XML element"},
        {"<!DOCTYPE x [<!ENTITY a \"b\">]><ColorCorrection/>",
         "line 1: a DOCTYPE or declaration of its own is not read"},
        {"<ColorCorrection/>trailing", "line 1: text after the root element"},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.reason) << c.text;
    // Two corrections without an id are never compared.
    CdlDocument document;
    std::string error;
    EXPECT_TRUE(ReadCdlDocument(Collection(Correction("") + Correction("")), document, error)) << error;
}

TEST(CdlDocuments, TheTenThousandAndFirstCorrectionFailsTheFile) {
    std::string many;
    // The loop includes 10000 itself and so writes 10001 corrections, one past the limit. They
    // have no id, so the check for equal ids cannot be what refuses the file.
    for (int i = 0; i <= 10000; ++i) many += "<ColorCorrection/>";
    EXPECT_EQ(Refusal(Collection(many)), "more than 10000 corrections");
}

// The answer holds one index into the corrections per row. Without a picked id each row looks for
// its own: "A" finds 0, while "C" and the empty id get -1, and that is no error. A picked id
// overrides the rows, so "B" gives 1 to both; a picked id that the file lacks gives -1 and an
// error text.
TEST(CdlDocuments, RowsFindTheirCorrection) {
    const std::vector<CdlCorrection> ab = {{"A", {}}, {"B", {}}};
    std::string error;
    EXPECT_EQ(FindCorrectionById(ab, {"A", "C", ""}, "", error), (std::vector<int32_t>{0, -1, -1}));
    EXPECT_EQ(FindCorrectionById(ab, {"A", "C"}, "B", error), (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(FindCorrectionById(ab, {"A"}, "Z", error), (std::vector<int32_t>{-1}));
    EXPECT_EQ(error, "the file has no correction \"Z\"");
    // A single correction applies to every row, whatever its id.
    error.clear();
    EXPECT_EQ(FindCorrectionById({{"X", {}}}, {"A", ""}, "", error), (std::vector<int32_t>{0, 0}));
}

// Googletest builds a new fixture for each test, so every test writes into a temporary folder of
// its own.
class CdlFiles : public ::testing::Test {
protected:
    // Reads on the calling thread, without the loader's queue, so the result is there on return.
    static CdlLoadResult Read(const std::filesystem::path& path) {
        CdlLoadRequest request;
        request.path = path.string();
        return ReadCdlFileText(request);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the path is handed back.
        std::ofstream(dir_.Path() / name, std::ios::binary) << text;
        return dir_.Path() / name;
    }
    testsupport::TempDir dir_;
};

TEST_F(CdlFiles, HostileOrMissingFilesAreRefusedAtOnce) {
    const std::filesystem::path fifo = dir_.Path() / "looks.ccc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Four MiB of spaces plus the root element around them just exceed the limit. The text has no
    // correction either, so the reason given shows that the size is checked before the content.
    const std::filesystem::path huge = Write("huge.ccc", Collection(std::string(4 * 1024 * 1024, ' ')));
    const std::filesystem::path broken = Write("broken.cc", "<ColorCorrection>");
    // Opening the fifo would block for good: a writer comes and goes late,
    // so that such a read fails instead of hanging.
    testsupport::LateRescue rescue([fifo] {
        // On Linux a fifo opened for both reading and writing does not wait for another end, so
        // the rescuer cannot hang itself. Its coming and going releases a reader stuck in open.
        const int fd = ::open(fifo.c_str(), O_RDWR);
        if (fd >= 0) ::close(fd);
    });
    EXPECT_EQ(Read(fifo).error, "looks.ccc is not a file");
    EXPECT_TRUE(rescue.CallOff()) << "the fifo was opened";
    // A folder is refused with the same words as the fifo: what counts is being a regular file,
    // not just existing.
    EXPECT_EQ(Read(dir_.Path()).error, dir_.Path().filename().string() + " is not a file");
    EXPECT_EQ(Read(dir_.Path() / "gone.cc").error, "gone.cc cannot be read");
    EXPECT_EQ(Read(huge).error, "huge.ccc is larger than 4 MiB");
    const CdlLoadResult bad = Read(broken);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.file_name, "broken.cc");
    // Finding the prefix at position 0 is a starts-with test; the words after the line number are
    // left open.
    EXPECT_EQ(bad.error.rfind("broken.cc: line 1: ", 0), 0u) << bad.error;
}

// OpenColorIO reads the same file and applies the correction between the
// ACEScct curve's encode and decode, as the viewer and the processor do.
constexpr const char* kOcioThroughAcesCct = R"py(
import sys, PyOpenColorIO as ocio
path, ident, out = sys.argv[1], sys.argv[2], sys.argv[3]
curve = "CURVE - ACEScct-LOG_to_LINEAR"
group = ocio.GroupTransform([
    ocio.BuiltinTransform(curve, ocio.TRANSFORM_DIR_INVERSE),
    ocio.FileTransform(src=path, cccId=ident, interpolation=ocio.INTERP_LINEAR),
    ocio.BuiltinTransform(curve, ocio.TRANSFORM_DIR_FORWARD)])
cpu = ocio.Config.CreateRaw().getProcessor(group).getDefaultCPUProcessor()
with open(out, "w") as f:
    for p in ([0.02, 0.05, 0.1], [0.18, 0.18, 0.18], [0.5, 0.3, 0.2], [0.9, 0.7, 0.8]):
        f.write("%.9g %.9g %.9g\n" % tuple(cpu.applyRGB(p)))
)py";

// Both sides start from the same file on disk, so a difference in the reading of the numbers shows
// up as well as one in the arithmetic. The two corrections differ in slope, offset and power, and
// the script picks each by its id, so a mix-up of the two would show.
TEST_F(CdlFiles, CorrectionsGiveOpenColorIOsColoursThroughAcesCct) {
    const std::filesystem::path path =
        Write("looks.ccc", Collection(Correction("shot_010", "1.2 1.0 0.8") + "\n" +
                                      Correction("shot_020", "0.9, 1.1, 1.05",
                                                 "<Offset>-0.03 0.02 0.01</Offset><Power>1.1 0.95 1.0</Power>")));
    const CdlLoadResult read = Read(path);
    ASSERT_TRUE(read.ok) << read.error;
    const CdlDocument& document = read.document;
    ASSERT_EQ(document.corrections.size(), 2u);
    // These colours and their order must stay the same as in the script's list, since its output
    // is matched by position alone.
    const GradeRgb inputs[] = {{0.02f, 0.05f, 0.1f}, {0.18f, 0.18f, 0.18f}, {0.5f, 0.3f, 0.2f}, {0.9f, 0.7f, 0.8f}};
    for (const CdlCorrection& c : document.corrections) {
        const std::filesystem::path out = dir_.Path() / ("ocio_" + c.id + ".txt");
        // With -c, Python puts "-c" itself in sys.argv[0], so the path, the id and the output file
        // arrive as arguments 1 to 3. A failed run ends the test here, before a missing output
        // file is read.
        ASSERT_EQ(
            testsupport::RunProgram({"/usr/bin/python3", "-c", kOcioThroughAcesCct, path.string(), c.id, out.string()}),
            0)
            << "python3-pyopencolorio is needed";
        std::ifstream expected(out);
        for (const GradeRgb& in : inputs) {
            const GradeRgb ours = ApplyCdlInAcesCct(in, c.values);
            for (const float channel : ours) {
                double theirs = 0.0;
                // Each input uses up three numbers, one per channel; output that is too short
                // stops the test instead of comparing against 0.
                ASSERT_TRUE(expected >> theirs);
                // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.1 may
                // differ by 0.0002 and 2.0 by 0.0004.
                EXPECT_NEAR(channel, theirs, 2e-4 * std::max(1.0, std::abs(theirs))) << c.id;
            }
        }
    }
}

}  // namespace
