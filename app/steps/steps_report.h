#pragma once
// The Steps state report: the stack, the view's settings, the line shown,
// what track B plays, the last send, and where the bar was drawn. The body
// of every "steps" answer and the "steps" entry of "status". Main thread;
// reads only.
#include <nlohmann/json_fwd.hpp>

struct MainLoopState;

nlohmann::json StepsStateJson(const MainLoopState& state);
