#pragma once
// The text of the notice shown last, or "" when none is up.
#include <string>
#include <vector>

#include "viewer/viewer_notice.h"

namespace testsupport {

inline std::string NewestViewerNoticeText() {
    const std::vector<ViewerNoticeNow> up = CurrentViewerNotices();
    return up.empty() ? std::string() : up.back().text;
}

}  // namespace testsupport
