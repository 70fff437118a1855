#pragma once
// Turning every "\" of a path into "/" without a copy, for keys built from
// paths that another system's playlist may have written.
#include <string>

// The same text with every '\' turned into '/'; letter case is kept.
std::string NormalizeSlashesMove(std::string text);
