#include "media/readers/file_kind_notice.h"
#include "media/readers/image_file_guards.h"

#include <memory>
#include <mutex>

#include "foundation/debug_log.h"
#include "media/readers/file_kind.h"
#include "media/readers/installed_hooks.h"

namespace {

constexpr double kRepeatSeconds = 20.0;
constexpr double kNeverExplained = -1000.0;

struct ExplainThrottle {
    std::mutex mutex;
    std::string path;
    double time = kNeverExplained;
};

ExplainThrottle& Throttle() {
    static ExplainThrottle* const throttle = new ExplainThrottle();
    return *throttle;
}

InstalledHooks<ViewerNoticeSink>& SinkSlot() {
    static auto* const slot = new InstalledHooks<ViewerNoticeSink>();
    return *slot;
}

void ShowNotice(const std::string& text) {
    const std::shared_ptr<const ViewerNoticeSink> sink = SinkSlot().Current();
    if (*sink) {
        (*sink)(text);
    } else {
        WriteInfoLog("[Notice] " + text);
    }
}

// True when the path is due an explanation; remembers it with the time.
bool TakeThrottleSlot(const std::string& path, double now) {
    ExplainThrottle& throttle = Throttle();
    std::lock_guard<std::mutex> lock(throttle.mutex);
    if (throttle.path == path && now - throttle.time < kRepeatSeconds) return false;
    throttle.path = path;
    throttle.time = now;
    return true;
}

}  // namespace

void SetViewerNoticeSink(ViewerNoticeSink sink) { SinkSlot().Install(std::move(sink)); }

void ShowNoticeThroughViewerSink(const std::string& text) { ShowNotice(text); }

void ExplainUnreadableFile(const std::string& path, const std::string& reason) {
    detail::ExplainUnreadableFileAt(path, SecondsSinceStart(), reason);
}

namespace detail {

void ExplainUnreadableFileAt(const std::string& path, double now, const std::string& reason) {
    if (!TakeThrottleSlot(path, now)) return;
    bool opened = false;
    const FileKindProbe probe = ProbeFileKind(path, opened);
    if (!opened && probe.refusal == MediaPathRefusal::None) return;
    // Verdicts 1 and 2 were already opened by their content when the row was
    // added, so a file that still fails is plainly unreadable.
    // A damaged picture's refusal names the file and its rule already.
    if (probe.verdict != FileKindVerdict::CannotShow && IsDamagedPictureText(reason)) return ShowNotice(reason);
    ShowNotice(probe.verdict == FileKindVerdict::CannotShow
                   ? FileKindNoticeText(probe, path)
                   : NotReadableText(path) + (reason.empty() ? "" : " (" + reason + ")"));
}

void ResetExplainThrottleForTest() {
    ExplainThrottle& throttle = Throttle();
    std::lock_guard<std::mutex> lock(throttle.mutex);
    throttle.path.clear();
    throttle.time = kNeverExplained;
}

}  // namespace detail
