#pragma once
// The per-clip proxy-scale limits of the slow-decode rules: a clip that cannot
// be decoded fast enough at its scale is held to a smaller one. Every auto
// scale is capped by its clip's limit.
#include <string>

// The limit stored for the clip key; 1.0 when it has none. Any thread.
float ClipProxyScaleLimit(const std::string& clip_key);

// Stores the clip's limit (the slow-decode rules set and release it); a
// limit of 1 or more removes it.
void SetClipProxyScaleLimit(const std::string& clip_key, float limit);

// Removes every limit.
void ClearClipProxyScaleLimits();

// The scale the slow-decode rules hold the clip at `path` to: its key's
// limit, 1 while the rules keep none. Any thread.
float SlowDecodeProxyLimit(const std::string& path);
