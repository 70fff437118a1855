#pragma once
// The GLSL 4.30 sources of the `.kvbx` compute decoder's four programs.

// One invocation a code-block: the HTJ2K cleanup pass into integer
// coefficients of its tile's planes.
extern const char* const kKvorHtDecodeShader;
// One level and one direction of the reversible 5/3 inverse transform.
extern const char* const kKvorInverseWaveletShader;
// Quantised planes and the tile's tables to RGBA half pixels.
extern const char* const kKvorReconstructionShader;
// Bilinear reduction of the full-size picture to the proxy size.
extern const char* const kKvorProxyTierShader;
