#pragma once
// Telling the user why a picture of the clip on screen cannot be shown. The
// decode workers call ExplainUnreadableFile for every failed frame, so one
// process-wide slot keeps a path that keeps failing to one notice every 20 s.
#include <functional>
#include <string>

// Where the explanations go: the viewer installs its notice (ShowViewerNotice)
// at start. Until then they are written to the debug log with the "[Notice] " tag.
using ViewerNoticeSink = std::function<void(const std::string& text)>;
void SetViewerNoticeSink(ViewerNoticeSink sink);
// Passes one finished notice to the installed sink (or the debug log). Any thread.
void ShowNoticeThroughViewerSink(const std::string& text);

// Explains why the file could not be shown: the empty file, the KVOR picture
// under another name, a refused path, or else that it is not readable. A file
// that cannot be opened at all gets no notice. At most once every 20 s for
// the same path; a different failing path in between resets the slot.
// Any thread; the throttle's lock is never held during the read or the notice.
// A reader's own `reason` (our own pictures' codec message) follows the text
// of an unreadable file.
void ExplainUnreadableFile(const std::string& path, const std::string& reason = {});

namespace detail {
// ExplainUnreadableFile with the throttle's clock given (seconds of SecondsSinceStart).
void ExplainUnreadableFileAt(const std::string& path, double now, const std::string& reason = {});
// Empties the throttle slot (no path, time -1000 s), as at start.
void ResetExplainThrottleForTest();
}  // namespace detail
