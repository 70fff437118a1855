#pragma once
// How large a playlist document (a .qjl, or an edit list, CSV or
// OpenTimelineIO file) the memory budget lets a load read. A load holds the
// text, its parsed form and the rows it makes at once, about
// kLoadBytesPerDocumentByte bytes for each byte of the file, and may take a
// quarter of the budget's hard ceiling: a larger file is refused by its size,
// before it is read.
#include <cstdint>
#include <string>

// A load of 40,000 rows peaked at about 55 (bench_playlist_memory).
inline constexpr uint64_t kLoadBytesPerDocumentByte = 64;
inline constexpr uint64_t kDocumentShareOfCeiling = 4;

// The largest document a load may read on this machine; 0 while the machine's
// memory is not known yet (no limit then).
uint64_t LargestDocumentBytes();

// Empty when a document of `file_bytes` fits; otherwise the reason, with the
// file's size and the limit: "the file is 50.0 MB, more than the 35.9 MB the
// memory budget lets a playlist load take on this machine".
std::string DocumentMemoryRefusal(uint64_t file_bytes);
