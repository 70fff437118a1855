// This program's cases allocate and free frame buffers of a few to some tens
// of megabytes over and over. By default ThreadSanitizer clears the shadow of
// a freed range over 64 KB by mapping fresh pages over it, which the next
// buffer at that address faults in again: two thirds of the decode suites'
// processor time went to those faults. Writing the zeros instead keeps the
// shadow's pages (the shadow holds the same zeros either way, so every check
// stays). TSAN_OPTIONS, when it names the setting, still wins.
extern "C" const char* __tsan_default_options() { return "clear_shadow_mmap_threshold=67108864"; }
