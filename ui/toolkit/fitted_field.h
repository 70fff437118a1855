#pragma once
// A one-line text field whose text may be wider than the field. Dear ImGui
// clips a field's text at the frame's edge, mid-letter and mid-number; while
// the field is not being edited its own text is drawn in no ink and the text
// fitted by FitValueWith is drawn over it instead, so a cut text ends with
// "…" and no number shows halved. Main thread, inside a window.
#include <cstddef>
#include <string>

#include <imgui.h>

#include "ui/toolkit/fitted_caption.h"

// Dear ImGui's InputText with the text fitted while not being edited (the
// whole text shows as a tooltip while a cut one is hovered). `shown`, when
// given, gets what the field shows; `hint`, when given, shows while the
// field is empty. Returns true when the text was edited.
bool FittedInputText(const char* label, char* buffer, std::size_t size, std::string* shown = nullptr,
                     ImGuiInputTextFlags flags = 0, const char* hint = nullptr);

// A combo box's preview fitted to its frame as FittedInputText fits its
// text, the arrow's square left out; taken before BeginCombo at the width it
// will have. Dear ImGui would clip it mid-letter and mid-number.
FittedCaption FittedComboPreview(const char* preview);
