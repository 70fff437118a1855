#pragma once
// The viewer's one-line notice: why the picture on screen is not what the user
// expects ("This file is empty, there is nothing to show: a.mp4"). The newest
// notice replaces the one before; the viewer draws it with its age.
#include <cstdint>
#include <string>

struct ViewerNoticeNow {
    std::string text;       // empty while no notice was shown
    double shown_at = 0.0;  // SecondsSinceStart when it was shown
};

// Makes the text the current notice, stamped with SecondsSinceStart, then logs
// "[Notice] " + text. Any thread.
void ShowViewerNotice(const std::string& text);

// A copy of the current notice.
ViewerNoticeNow CurrentViewerNotice();

// The user dismissed the posted notice: it is no longer shown.
void DismissViewerNotice();

// A notice text whose closing emoji the interface font cannot draw: " ✋"
// (a raised hand) is cut and drawn as a hand icon (icon 1), " 🎬" (someone
// now pilots) is cut (icon 0); any other text is kept whole (icon 0).
struct NotificationText {
    std::string text;
    int32_t icon = 0;
};
NotificationText SplitToastMarker(const std::string& text);
