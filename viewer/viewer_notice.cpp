/*
 * Keeps one notice per subject in a mutex-guarded array indexed by the subject's value. Showing a
 * notice overwrites its slot, and an empty text marks the slot as free. Readers get copies, so
 * they never hold the lock while drawing.
 */
#include "viewer/viewer_notice.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "foundation/debug_log.h"

namespace {

struct NoticeSlot {
    std::mutex mutex;
    std::array<ViewerNoticeNow, kNoticeSubjectCount> notices;  // by subject
};

// The enum values are array indices, so a new subject also needs kNoticeSubjectCount raised.
std::size_t IndexOf(NoticeSubject subject) { return static_cast<std::size_t>(subject); }

NoticeSlot& Slot() {
    // Never deleted, so threads still running during exit can use the slot.
    static auto* const slot = new NoticeSlot();
    return *slot;
}

}  // namespace

void ShowViewerNoticeAbout(NoticeSubject subject, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(Slot().mutex);
        Slot().notices[IndexOf(subject)] = ViewerNoticeNow{text, SecondsSinceStart(), subject};
    }
    // Logged after the lock is released, so a slow write does not hold up other threads.
    WriteInfoLog("[Notice] " + text);
}

void ShowViewerNotice(const std::string& text) { ShowViewerNoticeAbout(NoticeSubject::kOther, text); }

void ShowMediaNotice(const std::string& text) { ShowViewerNoticeAbout(NoticeSubject::kMedia, text); }

NotificationText SplitToastMarker(const std::string& text) {
    static const std::string kRaisedHand = " \xE2\x9C\x8B";   // U+270B
    static const std::string kClapper = " \xF0\x9F\x8E\xAC";  // U+1F3AC
    const auto ends_with = [&](const std::string& suffix) {
        // The size check comes first because the unsigned subtraction would wrap for a shorter
        // text.
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // The marker includes its leading space, so "Wait ✋" becomes "Wait" with icon 1.
    if (ends_with(kRaisedHand)) return {text.substr(0, text.size() - kRaisedHand.size()), 1};
    if (ends_with(kClapper)) return {text.substr(0, text.size() - kClapper.size()), 0};
    return {text, 0};
}

void ClearViewerNoticesForTest() {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    for (ViewerNoticeNow& notice : Slot().notices) notice.text.clear();
}

void DismissViewerNoticeAbout(NoticeSubject subject) {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    Slot().notices[IndexOf(subject)].text.clear();
}

std::vector<ViewerNoticeNow> CurrentViewerNotices() {
    std::vector<ViewerNoticeNow> up;
    {
        std::lock_guard<std::mutex> lock(Slot().mutex);
        for (const ViewerNoticeNow& notice : Slot().notices)
            if (!notice.text.empty()) up.push_back(notice);
    }
    // Notices with equal times keep their subject order.
    std::stable_sort(up.begin(), up.end(),
                     [](const ViewerNoticeNow& a, const ViewerNoticeNow& b) { return a.shown_at < b.shown_at; });
    return up;
}
