/*
 * Checks what the program tells about the machine it runs on, and that no personal names, paths or
 * addresses get into it. The facts are collected in an AboutInfo, where NoteVideoMemory adds the
 * graphics memory from the driver's answers. SystemInfoLines turns that into keyed lines and
 * SystemInfoAnswer into JSON with a text version, so the facts have to be complete before either
 * is called. Single values are cleaned by SystemInfoValue and RedactPersonalText, which get the
 * words to hide from the caller.
 */
#include "maintenance/system_info.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

TEST(SystemInfo, RedactionRemovesNamesPathsAndAddresses) {
    const std::vector<std::string> words = {"jo", "Jo Smith", "x", "render-07"};
    struct Case {
        std::string text;
        std::string expected;
    };
    // Words match whole and without regard to case, so "jones" survives "jo". A path keeps only
    // its file name, or becomes "<path>" when it ends in a separator. An address needs exactly
    // four numbers up to 255: five parts, a 256 or a three-part version are left alone.
    const Case cases[] = {
        {"jones and jo's file", "jones and <redacted>'s file"},
        {"JO ran it", "<redacted> ran it"},
        {"by Jo Smith today", "by <redacted> today"},  // the longer word goes first
        {"x marks", "x marks"},                        // one-letter words are never replaced
        {"host render-07 up", "host <redacted> up"},
        {"tab\there\nline", "tab here line"},
        {"config /home/jo/show/config.ocio loaded", "config config.ocio loaded"},
        {"(C:\\Users\\jo\\) left", "(<path>) left"},
        {"at 192.168.1.20 now", "at <ip> now"},
        {"1.2.3.4.5 and 10.0.0.256 and 2.1.0", "1.2.3.4.5 and 10.0.0.256 and 2.1.0"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactPersonalText(c.text, words), c.expected) << c.text;
}

// The first memory extension the driver lists decides; a name inside a longer
// one does not count, and a refused or empty answer leaves the memory unknown.
TEST(SystemInfo, VideoMemoryComesFromTheFirstListedExtension) {
    struct Case {
        std::string extensions;
        int64_t nvx_kib, ati_kib;
        int64_t mb;
        std::string source;
        bool free;
    };
    // Drivers answer in KiB, so 8388608 becomes 8388608 / 1024 = 8192 MB. Without a positive
    // answer the size stays -1 and the source empty. Only the ATI figure is marked as free memory
    // rather than the total.
    const Case cases[] = {
        {"GL_ARB_a GL_NVX_gpu_memory_info GL_ARB_b", 8388608, 0, 8192, "GL_NVX_gpu_memory_info", false},
        {"GL_ATI_meminfo", 0, 2097152, 2048, "GL_ATI_meminfo", true},
        {"GL_NVX_gpu_memory_info GL_ATI_meminfo", -1, 2097152, -1, "", false},  // NVIDIA refused: AMD not asked
        {"GL_NVX_gpu_memory_info_x GL_XGL_ATI_meminfo", 8388608, 2097152, -1, "", false},
        {"", 8388608, 2097152, -1, "", false},
        {"GL_ATI_meminfo", 0, 0, -1, "", false},
    };
    for (const Case& c : cases) {
        AboutInfo info;
        // Stands in for the driver: each of the two queries gets the value from the table,
        // anything else gets -1.
        NoteVideoMemory(
            c.extensions, [&](uint32_t name) { return name == 0x9047   ? c.nvx_kib
                                                      : name == 0x87FC ? c.ati_kib
                                                                       : -1; },
            info);
        EXPECT_EQ(info.vram_mb, c.mb) << c.extensions;
        EXPECT_EQ(info.vram_source, c.source) << c.extensions;
        EXPECT_EQ(info.vram_is_free, c.free) << c.extensions;
    }
    AboutInfo nvidia;
    NoteVideoMemory(
        "GL_NVX_gpu_memory_info", [](uint32_t) { return int64_t{8388608}; }, nvidia);
    const std::vector<SystemInfoLine> lines = SystemInfoLines(nvidia);
    const auto vram = std::find_if(lines.begin(), lines.end(), [](const SystemInfoLine& l) { return l.key == "vram"; });
    ASSERT_NE(vram, lines.end());
    EXPECT_EQ(vram->value, "8192 MB (GL_NVX_gpu_memory_info)");
}

TEST(SystemInfo, TableValuesBlankControlCharactersAndNameNothingUnknown) {
    // Each control character becomes one space, so the delete character and the real space after
    // it leave two.
    EXPECT_EQ(SystemInfoValue("Mesa\x01Intel\x7f GPU", {}), "Mesa Intel  GPU");
    EXPECT_EQ(SystemInfoValue("\n\t", {}), "unknown") << "nothing but control characters";
    EXPECT_EQ(SystemInfoValue("", {}), "unknown");
    EXPECT_EQ(SystemInfoValue("card of jo", {"jo"}), "card of <redacted>");
}

TEST(SystemInfo, AnswerHasEveryLineAndUnknownsForMissingFacts) {
    AboutInfo info;
    info.version = "1.0.0630";
    info.os = "Linux";
    info.ocio_config = "/home/jo/config.ocio";
    info.redact_words = {"jo"};
    // Set although there is no commit. The answer below still says false, as a modified tree means
    // nothing without a known commit.
    info.tree_modified = true;
    info.openimageio = {true, "2.4.7.1"};
    const nlohmann::json answer = nlohmann::json::parse(SystemInfoAnswer(info));
    EXPECT_EQ(answer["product"], "Dovrane Review");
    EXPECT_EQ(answer["commit"], "unknown");
    EXPECT_EQ(answer["tree_modified"], false);
    EXPECT_EQ(answer["cpu_cores"], "unknown");
    EXPECT_EQ(answer["ram"], "unknown");
    // The numeric field is null when unknown, while the fields meant for reading hold the word
    // "unknown".
    EXPECT_TRUE(answer["vram_mb"].is_null());
    EXPECT_EQ(answer["ocio"], "absent");
    EXPECT_EQ(answer["kvor"], "not compiled in");
    EXPECT_EQ(answer["openimageio"], "2.4.7.1") << "a library's four-part version is not an address";
    EXPECT_EQ(answer["ocio_config"], "config.ocio");
    // Lines with unknown values are kept, so the count is fixed and changes only when a line is
    // added or removed.
    EXPECT_EQ(SystemInfoLines(info).size(), 24u);
    const std::string text = answer["text"];
    EXPECT_EQ(text.rfind("Dovrane Review 1.0.0630\nCommit: unknown\n", 0), 0u) << text;
    // Searches the whole text, labels included, so no fixed wording in it may contain these two
    // letters either.
    EXPECT_EQ(text.find("jo"), std::string::npos) << text;
}

}  // namespace
