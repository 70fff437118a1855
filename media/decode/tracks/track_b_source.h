#pragma once
// The file track B opens for a path put on it. Flash files are played from
// their rendered frames unless FFmpeg reads them as movies.
#include <string>

// `path` itself unless it is a Flash file. A Flash file FFmpeg can open is
// returned unchanged too; otherwise, while its render is not complete, the
// render is started and the answer is empty (nothing to open yet); once
// rendered, the first rendered frame's path (empty when the provider has none).
std::string ProbeTrackBSource(const std::string& path);
