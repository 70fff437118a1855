/*
 * Tells whether an ImGui modal is open; without a context, none is.
 */
#include "viewer/small_display_helpers.h"

#include <imgui.h>
#include <imgui_internal.h>

bool IsModalPopupOpen() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetTopMostPopupModal() != nullptr; }
