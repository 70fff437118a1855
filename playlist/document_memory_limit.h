#pragma once
// How large a playlist document (a .qjl, or an edit list, CSV or
// OpenTimelineIO file) the memory budget lets a load read. A load holds the
// text, its parsed form and the rows it makes at once, about
// kLoadBytesPerDocumentByte bytes for each byte of the file, and may take a
// quarter of the budget's hard ceiling: a larger file is refused by its size,
// before it is read.
#include <cstdint>
#include <string>

// The highest of a load over its file, 30 s on (bench_playlist_memory): about
// 44 for a .qjl of 180,000 rows, 59 for an edit list of 400,000 events, 6 for
// an OpenTimelineIO timeline, whose text is mostly layout.
inline constexpr uint64_t kLoadBytesPerDocumentByte = 64;
inline constexpr uint64_t kDocumentShareOfCeiling = 4;

// The largest document a load may read on this machine; 0 while the machine's
// memory is not known yet (no limit then).
uint64_t LargestDocumentBytes();

// Empty when a document of `file_bytes` fits; otherwise the reason, with the
// file's size and the limit: "the file is 50.0 MB, more than the 35.9 MB the
// memory budget lets a playlist load take on this machine".
std::string DocumentMemoryRefusal(uint64_t file_bytes);
