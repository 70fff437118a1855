#pragma once
#include "tests/app/end_to_end/screen_pictures.h"

namespace testsupport {

// The pixels of $DISPLAY's root window as RGB; false without a display.
bool ReadRootWindow(Rgb8Picture& screen);

}  // namespace testsupport
