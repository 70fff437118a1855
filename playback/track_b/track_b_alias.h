#pragma once
// When the image sequence on track B is also a playlist row, B reads the
// frames that row already has in RAM instead of decoding them a second time.
#include <cstdint>
#include <string>

class RAMCache;

// While track B holds a sequence: finds the first playlist row whose clip
// keys (its path, or the first frame of its sequence) match B's first frame
// or `path`; redirects B's sequence key to that row's clip in the cache's
// alias map, copies the row's clip record to B's key when B has none, logs it
// and gives the row. Otherwise clears B's alias and gives -1. Main thread.
int32_t LinkTrackBToPlaylistRow(RAMCache& cache, const std::string& path);
