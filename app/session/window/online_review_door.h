#pragma once
// What the session's windows ask of the online review, whose window sits on a
// floor above the session: whether a review is live, showing its window, and
// starting one from the New review session dialog. The online review hands
// its own in at start-up; until then no review is live and the asks do nothing.
#include <string>

struct SessionState;

class OnlineReviewDoor {
public:
    virtual ~OnlineReviewDoor() = default;
    virtual bool Live() const = 0;
    virtual void Show() = 0;
    virtual void OpenAndStart(const SessionState& session, const std::string& review_name) = 0;
};

// The door stays the caller's and must outlive the windows' use.
void SetOnlineReviewDoor(OnlineReviewDoor* door);
bool OnlineReviewLiveThroughDoor();
void ShowOnlineReviewThroughDoor();
void OpenOnlineReviewThroughDoor(const SessionState& session, const std::string& review_name);
