/*
 * Stateless helpers for layout and start-up choices; BarSpacing rounds to whole pixels, so a
 * compact bar at scale 1.3 gets 10, not 10.4.
 */
#include "app/shared_state/loop_step_rules.h"

#include <algorithm>
#include <cmath>

float BarSpacing(float scale, bool compact) { return std::round((compact ? 8.0f : 24.0f) * scale); }

bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

bool AnyOf3(bool a, bool b, bool c) { return a || b || c; }

int TrackBRestoreStep(const std::string& saved_path, bool file_exists) {
    if (saved_path.empty()) return 0;
    return file_exists ? 1 : 2;
}
