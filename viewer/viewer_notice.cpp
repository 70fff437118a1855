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

NotificationText SplitToastMarker(const std::string& text) {
    static const std::string kRaisedHand = " \xE2\x9C\x8B";   // U+270B
    static const std::string kClapper = " \xF0\x9F\x8E\xAC";  // U+1F3AC
    const auto ends_with = [&](const std::string& suffix) {
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (ends_with(kRaisedHand)) return {text.substr(0, text.size() - kRaisedHand.size()), 1};
    if (ends_with(kClapper)) return {text.substr(0, text.size() - kClapper.size()), 0};
    return {text, 0};
}

void DismissViewerNotice() {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    Slot().notice.text.clear();
}

ViewerNoticeNow CurrentViewerNotice() {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    return Slot().notice;
}
