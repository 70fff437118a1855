#pragma once
// The names of the player's own working folders inside the profile and cache
// folders: the code builds its paths from them, and --help and the man page
// name them, so the texts cannot drift from the folders.

// The Flash renders: in the profile folder for the player, in the cache
// folder's "DovraneReview" for a headless export.
inline constexpr char kFlashRendersFolderName[] = "swf_cache";

// The folder of the cache folder that stages a notes file's review before it
// is published, and the staging folder in it.
inline constexpr char kNotesStagingCacheName[] = "dovrane-review";
inline constexpr char kNotesStagingFolderName[] = "notes-export";
