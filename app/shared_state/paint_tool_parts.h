#pragma once
// What the paint tools read and change on the running player: the tool in
// hand, the select mode beside it, and the session that says whether this
// seat may draw. The loop holds the three; a paint step is handed this view.
struct KeyboardCommandState;
struct MainLoopState;
struct SessionState;

struct PaintToolParts {
    MainLoopState& state;
    KeyboardCommandState& keys;
    const SessionState& session;
};
