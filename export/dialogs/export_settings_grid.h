#pragma once
// The settings grid of the Export window and of a recipe output's "Output
// settings": format, codec and audio cards, the encoder note, the KVOR block,
// the format options, colour and size, the range, the switches, the watermark
// row of a recipe output and where the files go. Edits the form's job in
// place each frame and records its controls in the layout.
#include "export/dialogs/export_window.h"

void DrawExportSettingsGrid(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks,
                            ExportWindowLayout& layout);
