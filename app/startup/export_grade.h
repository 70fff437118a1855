#pragma once
// Exports grade their frames with the processor's grade, the one the viewer
// and the thumbnails follow.
void InstallExportGrade();
