#pragma once
// The colour configuration as the Color menu shows it. The colour pipeline
// fills it and the menu's model only reads it, so it sits with the pipeline.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct OcioMenuFacts {
    bool loaded = false;
    bool pending = false;
    std::vector<std::pair<std::string, std::string>> views;  // (display, view) in menu order
    std::vector<std::string> looks;
    int32_t view_in_force = -1;  // index into views
    int32_t look_in_force = -1;  // index into looks; -1: the view's own looks
    std::string status;          // the status line; empty for none
    bool following = false;      // this seat follows a session's pilot, who decides the view
};
