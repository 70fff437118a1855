#pragma once
// The view layouts as the "status" answer and the "view-layout" command carry
// them.
#include <nlohmann/json_fwd.hpp>

// "control" (the viewer's view-mode control), "layout" (the one shown) and
// "layouts" (each with whether it is offered and why it would be refused now).
nlohmann::json ViewLayoutsJson();
// The four layouts of ViewLayoutsJson's "layouts".
nlohmann::json ViewLayoutsLayoutList();
