#include "tests/support/proc_stat.h"

#include <fstream>

namespace testsupport {

std::string ReadStatLine(const std::filesystem::path& stat_file) {
    std::ifstream in(stat_file);
    std::string line;
    // getline turns a failed read into the stream's bad state.
    if (!std::getline(in, line)) return {};
    return line;
}

}  // namespace testsupport
