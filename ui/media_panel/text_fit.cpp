/*
 * Passes the text to FitCaption and returns the shown part, reporting through `cut` whether it was
 * shortened.
 */
#include "ui/media_panel/text_fit.h"

#include <imgui.h>

#include "ui/toolkit/fitted_caption.h"

std::string FitTextToWidth(const std::string& text, ImFont* font, float size, float max_width, bool* cut) {
    const FittedCaption fitted = FitCaption(font, size, text, max_width);
    if (cut != nullptr) *cut = fitted.shortened;
    return fitted.shown;
}
