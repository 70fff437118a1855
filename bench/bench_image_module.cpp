// Benchmark programs live elsewhere in the build than the player, so they
// name the build's image module before any picture is read. Weak: a program
// that reads no pictures leaves the loader out, and this with it.
#include <string>

void UseImageModuleFile(const std::string& path) __attribute__((weak));

namespace {

const bool kModuleNamed = [] {
    if (UseImageModuleFile) UseImageModuleFile(DOVRANE_IMAGE_MODULE_FILE);
    return true;
}();

}  // namespace
