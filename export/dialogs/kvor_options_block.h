#pragma once
// The "KVOR options" block of the Export window, shown while the format is
// our own picture format: profile, quality, grain-aware coding, protection of
// blacks, EXR layers and the advanced temporal GOP and BC6H companion.
// Writes straight into the form's job.
struct ExportForm;
struct ExportWindowLayout;

void DrawKvorExportOptions(ExportForm& form, ExportWindowLayout& layout);
