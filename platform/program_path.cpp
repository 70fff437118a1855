/*
 * Tries the PATH entries from left to right and returns the first usable match, so the order of
 * PATH decides between programs of the same name.
 */
#include "platform/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::string FindProgramOnPath(std::string_view name) {
    const char* path_variable = std::getenv("PATH");
    if (path_variable == nullptr) return {};
    std::string_view rest(path_variable);
    for (;;) {
        const std::size_t colon = rest.find(':');
        // Without a further colon, substr takes all that remains, so the last entry is tried
        // before the loop gives up.
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            struct stat status {};
            // The type test is needed because a folder with search permission also passes access
            // with X_OK.
            if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}
