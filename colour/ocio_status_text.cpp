/*
 * Builds both texts from one OcioConfigState without changing it. A load under way takes
 * precedence over an earlier error in both, while a loaded configuration is still named beside a
 * later choice that failed.
 */
#include "colour/ocio_status_text.h"

#include "colour/ocio_config_choice.h"
#include "colour/ocio_config_handle.h"
#include "foundation/paths.h"

std::string OcioConfigStatusText(const OcioConfigState& state) {
    if (state.pending_request_id != 0) return "OCIO: loading " + OcioConfigLabel(state.pending) + "...";
    if (state.loaded) {
        std::string text =
            "OCIO: " + OcioConfigLabel(state.loaded_choice) + " (" + OcioConfigCountsText(state.listing) + ")";
        // A failed load leaves the loaded configuration in use, so both are named; the reason
        // appears only in the system information.
        if (!state.error.empty()) text += " -- " + OcioConfigLabel(state.failed_choice) + " not loaded";
        return text;
    }
    if (!state.error.empty()) return "OCIO: " + OcioConfigLabel(state.failed_choice) + " not loaded -- built-in colors";
    return {};
}

std::string OcioConfigSystemInfo(const OcioConfigState& state) {
    std::string text = "none (built-in color pipeline)";
    if (state.loaded) {
        const OcioConfigChoice& choice = state.loaded_choice;
        const std::string value = choice.source == "file" ? choice.path : choice.name;
        const std::string& name = state.listing.name;
        text = OcioConfigLabel(choice);
        if (!name.empty() && name != FileNameOf(value) && "ocio://" + name != value) text += " \"" + name + "\"";
        text += ": " + OcioConfigCountsText(state.listing);
    }
    if (state.pending_request_id != 0) text += "; loading " + OcioConfigLabel(state.pending);
    else if (!state.error.empty())
        text += "; " + OcioConfigLabel(state.failed_choice) + " not loaded: " + state.error;
    return text;
}

std::string OcioVersionText() {
    const char* version = OCIO_NAMESPACE::GetVersion();
    // Building a std::string from a null pointer is undefined, hence the check.
    return version ? version : "";
}
