#include "viewer/viewer_notice.h"

#include <mutex>

#include "foundation/debug_log.h"

namespace {

struct NoticeSlot {
    std::mutex mutex;
    ViewerNoticeNow notice;
};

NoticeSlot& Slot() {
    static auto* const slot = new NoticeSlot();
    return *slot;
}

}  // namespace

void ShowViewerNotice(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(Slot().mutex);
        Slot().notice = ViewerNoticeNow{text, SecondsSinceStart()};
    }
    WriteDebugLog("[Notice] " + text);
}

void DismissViewerNotice() {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    Slot().notice.text.clear();
}

ViewerNoticeNow CurrentViewerNotice() {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    return Slot().notice;
}
