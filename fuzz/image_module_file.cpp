// The fuzz programs live elsewhere in the build than the player, so the ones
// that read pictures name the build's image module before their first input.
#include "media/readers/image_library.h"

namespace {

const bool kImageModuleNamed = (detail::UseImageModuleFileForTest(DOVRANE_IMAGE_MODULE_FILE), true);

}  // namespace
