// Benchmark programs live elsewhere in the build than the player, so they
// name the build's image module before any picture is read. Weak: a program
// that reads no pictures leaves the loader out, and this with it.
#include <string>

namespace detail {
void UseImageModuleFileForTest(const std::string& path) __attribute__((weak));
}  // namespace detail

namespace {

const bool kModuleNamed = [] {
    if (detail::UseImageModuleFileForTest) detail::UseImageModuleFileForTest(DOVRANE_IMAGE_MODULE_FILE);
    return true;
}();

}  // namespace
