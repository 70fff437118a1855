#include "tests/codec/simd_switch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace codectest {

std::vector<uint8_t> DecodeInChild(const std::string& testName, bool vectorOff) {
    testsupport::TempDir folder;
    const std::string output = (folder / "decoded.bin").string();
    const pid_t child = fork();
    if (child == 0) {
        if (vectorOff) {
            setenv("KVOR_NO_SIMD", "1", 1);
        } else {
            unsetenv("KVOR_NO_SIMD");
        }
        setenv("KVOR_TEST_DECODE_OUT", output.c_str(), 1);
        freopen("/dev/null", "w", stdout);
        const std::string filter = "--gtest_filter=" + testName;
        execl("/proc/self/exe", "codec_tests", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    std::ifstream in(output, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ChildDecodeOutput() {
    const char* path = std::getenv("KVOR_TEST_DECODE_OUT");
    return path ? path : "";
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace codectest
