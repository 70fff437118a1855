#pragma once
// Listing an image sequence in the background for the decode workers: the
// result goes into the sequence file cache. At most one probe per sequence
// runs at a time; probes of different sequences may run side by side.
#include <string>

// Lists the sequence of `path` on a detached "qj-seq-probe" thread unless a
// probe for it runs already.
void StartSequenceProbe(const std::string& path);

// Body of "qj-seq-probe": below normal priority, lists the sequence (while the
// program runs) and stores it under `media_key`, then leaves the set of probes
// in progress, also when the program is stopping.
void SequenceProbeThread(const std::string& path, const std::string& media_key);
