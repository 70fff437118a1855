#pragma once
// The reset that follows a change of how frames are held (cache depth,
// alpha): the decoded frames are dropped and asked for again. Main thread.
class RAMCache;

// Publishes the decoding settings, forgets the waiting and in-flight frame
// requests of both tracks (A before B) and empties the RAM cache, so the
// frames on screen are decoded again in the new format. A null cache is
// skipped (tests without one).
void ClearFrameCaches(RAMCache* ram_cache);
