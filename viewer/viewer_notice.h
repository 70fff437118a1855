#pragma once
// The viewer's one-line notices: why the picture on screen is not what the
// user expects ("This file is empty, there is nothing to show: a.mp4"). Each
// speaks of one subject (the media, the colour configuration, its view, a
// shot's CDL, or anything else) and goes with it: a newer notice of the same subject
// replaces it, one of another subject stands beside it, and a subject that
// goes (the media with the playlist's clear) takes its notice along.
// The viewer draws each with its age.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class NoticeSubject : int32_t { kOther = 0, kMedia = 1, kColourConfig = 2, kColourView = 3, kCdl = 4 };
inline constexpr std::size_t kNoticeSubjectCount = 5;

struct ViewerNoticeNow {
    std::string text;       // empty while no notice was shown
    double shown_at = 0.0;  // SecondsSinceStart when it was shown
    NoticeSubject subject = NoticeSubject::kOther;
};

// Makes the text the current notice of its subject, stamped with
// SecondsSinceStart, then logs "[Notice] " + text. Any thread.
void ShowViewerNotice(const std::string& text);
void ShowViewerNoticeAbout(NoticeSubject subject, const std::string& text);
// The media's notice: what the playlist and the readers say of a file.
void ShowMediaNotice(const std::string& text);

// Every subject's notice that is up, the oldest first.
std::vector<ViewerNoticeNow> CurrentViewerNotices();

// No notice of any subject is up: a test starts from a quiet viewer.
void ClearViewerNoticesForTest();
// The subject's notice is no longer shown: the user dismissed it, or what it spoke of went.
void DismissViewerNoticeAbout(NoticeSubject subject);

// A notice text whose closing emoji the interface font cannot draw: " ✋"
// (a raised hand) is cut and drawn as a hand icon (icon 1), " 🎬" (someone
// now pilots) is cut (icon 0); any other text is kept whole (icon 0).
struct NotificationText {
    std::string text;
    int32_t icon = 0;
};
NotificationText SplitToastMarker(const std::string& text);
