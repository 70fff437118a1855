// The .cube reader: OpenColorIO's own reader is the oracle for a valid file;
// broken files are refused with a reason and never half-read.
#include "colour/cube_lut.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Evaluates the file with OpenColorIO's .cube reader at every lattice point,
// red fastest, and writes one "r g b" line per point.
constexpr const char* kOcioLattice = R"py(
import sys, PyOpenColorIO as ocio
path, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
config = ocio.Config.CreateRaw()
cpu = config.getProcessor(ocio.FileTransform(src=path, interpolation=ocio.INTERP_LINEAR)).getDefaultCPUProcessor()
with open(out, "w") as f:
    for b in range(n):
        for g in range(n):
            for r in range(n):
                f.write("%.9g %.9g %.9g\n" % tuple(cpu.applyRGB([r / (n - 1), g / (n - 1), b / (n - 1)])))
)py";

std::string Lattice(int n, const char* before_data = "") {
    std::ostringstream text;
    text << "# made by the test\nTITLE \"warm look LUT_3D_SIZE 9\"\r\nLUT_3D_SIZE " << n << "\r\n"
         << "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1.0 1.0 1.0\n"
         << before_data;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const double x = r / (n - 1.0), y = g / (n - 1.0), z = b / (n - 1.0);
                text << std::pow(x, 0.8) * 0.9 + 0.05 * z << ' ' << y * y * 0.7 + 0.1 * x << ' '
                     << 0.2 + 0.6 * z * (1.0 - 0.3 * y) << "\r\n";
            }
    return text.str();
}

// The text without its last data line.
std::string OneEntryShort(const std::string& text) { return text.substr(0, text.rfind('\n', text.size() - 2) + 1); }

class CubeLutFiles : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::string Refusal(const std::string& text) {
        CubeLut lut;
        std::string reason;
        EXPECT_FALSE(ReadCubeFile(lut, Write("bad.cube", text), &reason)) << text.substr(0, 80);
        return reason;
    }
    void ExpectReadAsOpenColorIOReadsIt(const std::string& text, int edge);
    testsupport::TempDir dir_;
};

// The table's lines each after a blank, as some writers lay them out.
std::string Indented(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        out += (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0) ? "  " : "") + line + "\n";
    return out;
}

TEST_F(CubeLutFiles, AValidFileReadsAsOpenColorIOReadsIt) {
    constexpr int kEdge = 5;
    for (const std::string& text : {Lattice(kEdge), Indented(Lattice(kEdge))}) {
        SCOPED_TRACE(text.substr(text.find("DOMAIN_MAX"), 40));
        ExpectReadAsOpenColorIOReadsIt(text, kEdge);
    }
}

void CubeLutFiles::ExpectReadAsOpenColorIOReadsIt(const std::string& text, int kEdge) {
    const std::filesystem::path path = Write("look.cube", text);
    CubeLut lut;
    std::string reason;
    ASSERT_TRUE(ReadCubeFile(lut, path, &reason)) << reason;
    ASSERT_EQ(lut.size, kEdge);
    ASSERT_EQ(lut.values.size(), static_cast<size_t>(kEdge * kEdge * kEdge * 3));

    const std::filesystem::path oracle = dir_ / "oracle.txt";
    ASSERT_EQ(testsupport::RunProgram(
                  {"/usr/bin/python3", "-c", kOcioLattice, path.string(), std::to_string(kEdge), oracle.string()}),
              0)
        << "python3-pyopencolorio is needed";
    std::ifstream expected(oracle);
    for (size_t i = 0; i < lut.values.size(); ++i) {
        float value = 0.0f;
        ASSERT_TRUE(expected >> value) << "entry " << i / 3;
        EXPECT_NEAR(lut.values[i], value, 1e-5f) << "entry " << i / 3 << " channel " << i % 3;
    }
}

// OpenColorIO's .cube reader applied to "r g b" pixels given after the path;
// writes one "r g b" line per pixel.
constexpr const char* kOcioPixels = R"py(
import sys, PyOpenColorIO as ocio
path, out, values = sys.argv[1], sys.argv[2], [float(v) for v in sys.argv[3:]]
config = ocio.Config.CreateRaw()
cpu = config.getProcessor(ocio.FileTransform(src=path, interpolation=ocio.INTERP_LINEAR)).getDefaultCPUProcessor()
with open(out, "w") as f:
    for i in range(0, len(values), 3):
        f.write("%.9g %.9g %.9g\n" % tuple(cpu.applyRGB(values[i:i + 3])))
)py";

// A log-to-display LUT whose lattice spans more than 0..1, as the grading
// tools write one: the Iridas/Adobe form with a domain per channel, and
// Resolve's with one input range. Both are applied over their domain, as
// OpenColorIO applies them, inside it and clamped outside it.
TEST_F(CubeLutFiles, ALutIsAppliedOverTheDomainItDeclares) {
    const std::string lattice = Lattice(5);
    const std::string table = lattice.substr(lattice.find("DOMAIN_MAX 1.0 1.0 1.0\n") + 23);
    struct Case {
        const char* name;
        std::string header;
    } const cases[] = {
        {"iridas.cube", "TITLE \"log to display\"\nDOMAIN_MIN -0.25 0 0.1\nDOMAIN_MAX 2 4 1\nLUT_3D_SIZE 5\n"},
        {"resolve.cube", "# made for a log camera\nLUT_3D_SIZE 5\nLUT_3D_INPUT_RANGE -0.125 1.5\n"},
    };
    const std::vector<float> pixels = {0.5f, 1.0f, 0.5f, 1.7f, 3.1f, 0.95f, -1.0f, 5.0f, 2.0f, 0.0f, 0.05f, 0.3f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = Write(c.name, c.header + table);
        CubeLut lut;
        std::string reason;
        ASSERT_TRUE(ReadCubeFile(lut, path, &reason)) << reason;
        std::vector<float> rgba;
        std::vector<std::string> command = {"/usr/bin/python3", "-c", kOcioPixels, path.string(),
                                            (dir_ / "oracle.txt").string()};
        for (size_t i = 0; i < pixels.size(); i += 3) {
            rgba.insert(rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 1.0f});
            for (size_t k = 0; k < 3; ++k) command.push_back(std::to_string(pixels[i + k]));
        }
        ASSERT_EQ(testsupport::RunProgram(command), 0) << "python3-pyopencolorio is needed";
        ApplyCubeLut(lut, rgba.data(), rgba.size() / 4);
        std::ifstream expected(dir_ / "oracle.txt");
        for (size_t i = 0; i < rgba.size(); ++i) {
            if (i % 4 == 3) continue;
            float value = 0.0f;
            ASSERT_TRUE(expected >> value) << "pixel " << i / 4;
            EXPECT_NEAR(rgba[i], value, 1e-5f) << "pixel " << i / 4 << " channel " << i % 4;
        }
    }
}

TEST_F(CubeLutFiles, BrokenFilesAreRefusedWithTheirReason) {
    const std::string two_entries = "0 0 0\n1 1 1\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"LUT_3D_SIZE 1\n", "LUT_3D_SIZE must be a whole number from 2 to 256"},
        {"LUT_3D_SIZE 257\n", "LUT_3D_SIZE must be a whole number from 2 to 256"},
        {"LUT_3D_SIZE\n" + two_entries, "LUT_3D_SIZE must be a whole number from 2 to 256"},
        {two_entries, "it has no LUT_3D_SIZE line"},
        {OneEntryShort(Lattice(2)), "it holds 7 of the 8 entries LUT_3D_SIZE 2 asks for"},
        // Data before the size line is not counted.
        {"0 0 0\n" + OneEntryShort(Lattice(2)), "it holds 7 of the 8 entries LUT_3D_SIZE 2 asks for"},
        {Lattice(2, "1 1 1\n"), "it has more data lines than LUT_3D_SIZE 2 asks for"},
        {"LUT_3D_SIZE 2\nDOMAIN_MIN -0.1 0\n", "DOMAIN_MIN must be three finite numbers (line 2)"},
        {"LUT_3D_SIZE 2\nDOMAIN_MAX 4 inf 4\n", "DOMAIN_MAX must be three finite numbers (line 2)"},
        {"LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0\n", "LUT_3D_INPUT_RANGE must be two finite numbers (line 2)"},
        {Lattice(2, "DOMAIN_MAX 1 0 1\n"), "its domain's maximum is not above its minimum"},
        {Lattice(2, "LUT_3D_INPUT_RANGE 1 1\n"), "its domain's maximum is not above its minimum"},
        {"LUT_3D_SIZE 2\n-nan 0 0\n", "line 2 holds a number that is not finite"},
        // A line of the table with two numbers is refused by its number, as
        // OpenColorIO refuses it ("Malformed color triples", at line 2).
        {"LUT_3D_SIZE 2\n0 0\n" + two_entries + two_entries + two_entries + two_entries,
         "line 2 is not three numbers, as a line of the table must be"},
        {"LUT_1D_SIZE 2\n" + two_entries, "it is a 1D LUT (LUT_1D_SIZE), and only 3D tables (LUT_3D_SIZE) are applied"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.text), c.reason) << c.text.substr(0, 60);
}

TEST_F(CubeLutFiles, FilesThatAreNotReadableTablesAreRefusedWithoutBlocking) {
    CubeLut lut;
    std::string reason;
    EXPECT_FALSE(ReadCubeFile(lut, dir_ / "missing.cube", &reason));
    EXPECT_EQ(reason, "it is not a readable file");
    const std::filesystem::path fifo = dir_ / "pipe.cube";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadCubeFile(lut, fifo, &reason));  // would wait forever for a writer if opened
    EXPECT_EQ(CubeLutRefusal(dir_ / "odd\xff.cube", "it is not a readable file"),
              "LUT not loaded: odd\xEF\xBF\xBD.cube: it is not a readable file");
}

}  // namespace
