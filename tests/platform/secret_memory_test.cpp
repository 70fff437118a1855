/*
 * Checks, through the kernel's listing of this process's mappings, that secret bytes lie outside
 * the string object, in pages flagged dd (left out of core dumps), and that the mapping is gone
 * once the string is destroyed.
 */
#include "platform/secret_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace secret_memory_test {

// The VmFlags of the mapping that holds `address`; empty when none does.
std::string MappingFlagsOf(const void* address) {
    const auto where = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t first = 0, last = 0;
        char dash = 0;
        std::istringstream range(line);
        // A mapping's header line opens with a hex range and has a space before its first colon; a
        // field line such as "Rss: 4 kB" has the colon first.
        if (range >> std::hex >> first >> dash >> last && dash == '-' && line.find(' ') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            inside = where >= first && where < last;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line + " ";
    }
    return {};
}

TEST(SecretMemory, SecretsLiveInPagesKeptOutOfDumpsAndLeaveNoMappingBehind) {
    const void* bytes = nullptr;
    {
        const SecretString token = MakeSecretString("tok");  // short: would fit the inline buffer
        bytes = token.data();
        EXPECT_FALSE(bytes >= static_cast<const void*>(&token) && bytes < static_cast<const void*>(&token + 1))
            << "a short secret stayed inside the string object";
        EXPECT_EQ(token, "tok");
        EXPECT_NE(MappingFlagsOf(bytes).find(" dd "), std::string::npos) << MappingFlagsOf(bytes);

        SecretString grown = MakeSecretString(std::string(5000, 'x'));  // more than one page
        grown += "tail";
        // Offset 4500 lies past the first 4096-byte page, so a later page is checked too.
        EXPECT_NE(MappingFlagsOf(grown.data() + 4500).find(" dd "), std::string::npos);
    }
    // The pointer dangles by now and serves just as a number to look up.
    EXPECT_EQ(MappingFlagsOf(bytes), "") << "the secret's pages were not given back";
}

}  // namespace secret_memory_test
