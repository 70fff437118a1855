#pragma once
// The checks that keep a frame-ready notice from landing on the wrong clip:
// a sequence notice counts only while its path is still the frame file at
// that frame of the track's current list (a movie notice compares with the
// track's movie path), and the textures a track B notice replaces in B's
// per-layer index are freed only when no frame of any layer still shows them
// and nothing protects them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/frame_value_map.h"

// A track's shared list of frame files (null when it has none).
using FrameFileList = std::shared_ptr<const std::vector<std::string>>;

// True when `list` holds exactly `path` at `index`.
bool IsFramePathAt(const FrameFileList& list, int32_t index, const std::string& path);
// The path at `index`, or "" when the list is absent or the index out of range.
std::string FramePathAt(const FrameFileList& list, int32_t index);

// What a track shows at a frame: its movie path, else the frame file at that
// frame of its list ("" when none).
std::string ShownSourceAt(const std::string& movie_path, const FrameFileList& list, int32_t frame);
// Whether a notice of `path` at `frame` still belongs to the track's clip.
bool NoticeMatchesShownClip(const std::string& movie_path, const FrameFileList& list, int32_t frame,
                            const std::string& path);

// Per-layer frame-to-texture index of track B.
using LayerTextureIndex = std::map<int32_t, FrameValueMap>;

// The textures an upload of `texture` for `frame` replaces: each map's entry
// for the frame becomes `texture` (the layer's map, and the protected map of
// the layer on screen when `shown_layer`); an old id that is neither 0 nor
// `texture` is listed once. For a hidden layer, an id the protected map still
// holds for the frame stays off the list: the screen uses it.
std::vector<uint32_t> CollectReplacedTextures(FrameValueMap& layer, FrameValueMap& protected_map, bool shown_layer,
                                              int32_t frame, uint32_t texture);

// The replaced ids that may be freed, ascending and each once: not 0, not
// still the texture of any frame of any layer, not protected.
std::vector<uint32_t> TexturesToRelease(const std::vector<uint32_t>& replaced, const LayerTextureIndex& index,
                                        const std::set<uint32_t>& protected_ids);

// Frees a texture of track B through the texture guard, with the use label
// "track B".
void FreeTrackBTexture(uint32_t texture);
