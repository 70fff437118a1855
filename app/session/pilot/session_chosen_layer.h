#pragma once
// Every tick: a picture sequence shown again gets back the layer chosen on it
// (in the last session or earlier in this run) once its layer list is known.
void RestoreChosenLayer();
