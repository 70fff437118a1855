/*
 * Holds the GLSL of the four compute passes in the order a frame meets them: code-block decoding,
 * inverse wavelet, colour reconstruction and the optional shrink. The first two work purely on
 * integers in storage buffers; the last two write half-float bit patterns to an integer image,
 * sharing one rounding routine so that no driver conversion can alter the result. Binding numbers,
 * uniform names, group sizes and record layouts here are a contract with the C++ side that binds
 * and dispatches them, and must change together with it.
 */
#include "media/gpu/kvor_gpu_shaders.h"

// Rounds to nearest even like the CPU's half conversion: 65520 and above
// overflow to infinity, magnitudes below 2^-25 become a signed zero.
#define DOVRANE_HALF_OF_GLSL                                                            \
    "uint HalfOf(float f) {\n"                                                          \
    "    uint x = floatBitsToUint(f);\n"                                                \
    "    uint sign = (x >> 16) & 0x8000u;\n"                                            \
    "    uint ax = x & 0x7FFFFFFFu;\n"                                                  \
    "    if (ax > 0x7F800000u) return sign | 0x7E00u;\n"                                \
    "    if (ax >= 0x477FF000u) return sign | 0x7C00u;\n"                               \
    "    if (ax < 0x33000000u) return sign;\n"                                          \
    "    uint e = ax >> 23;\n"                                                          \
    "    if (e < 113u) {\n"                                                             \
    "        uint mant = (ax & 0x7FFFFFu) | 0x800000u;\n"                               \
    "        uint s = 126u - e;\n"                                                      \
    "        uint r = mant >> s;\n"                                                     \
    "        uint rem = mant & ((1u << s) - 1u);\n"                                     \
    "        uint half_point = 1u << (s - 1u);\n"                                       \
    "        if (rem > half_point || (rem == half_point && (r & 1u) != 0u)) r += 1u;\n" \
    "        return sign | r;\n"                                                        \
    "    }\n"                                                                           \
    "    uint h = ((e - 112u) << 10) | ((ax & 0x7FFFFFu) >> 13);\n"                     \
    "    uint rem = ax & 0x1FFFu;\n"                                                    \
    "    if (rem > 0x1000u || (rem == 0x1000u && (h & 1u) != 0u)) h += 1u;\n"           \
    "    return sign | h;\n"                                                            \
    "}\n"

// One invocation decodes one whole code-block. The last two bytes give the suffix length: 0xF5
// then 0x02 means 2 * 16 + 5 = 37, so MEL starts 37 bytes before the end, VLC runs backwards
// towards that point and MagSgn fills the front. Quads go in pairs, as their length prefixes are
// interleaved, and each row needs the significance and magnitudes of the one above. An empty
// block, or one whose header fails the checks, is written as zeros because the buffer is never
// cleared. Damage found midway zeroes the remaining samples and counts the block once.
const char* const kKvorHtDecodeShader = R"(#version 430
layout(local_size_x = 32) in;
layout(std430, binding = 0) readonly buffer Bytes { uint bytes[]; };
layout(std430, binding = 1) readonly buffer Jobs { uint jobs[]; };
layout(std430, binding = 2) writeonly buffer Coefs { int coefs[]; };
layout(std430, binding = 3) readonly buffer Vlc { uint vlc_table[]; };
layout(std430, binding = 4) buffer Status { uint status[]; };
uniform uint u_job_first;
uniform uint u_job_count;
uniform uint u_first_tile;
uniform uint u_tile_coefs;

const uint kMelExponents[13] = uint[13](0u, 0u, 0u, 1u, 1u, 1u, 2u, 2u, 2u, 3u, 3u, 4u, 5u);

uint g_data;
uint ByteAt(uint i) {
    uint a = g_data + i;
    return (bytes[a >> 2] >> ((a & 3u) * 8u)) & 0xFFu;
}

// MagSgn: forward from the first byte, LSB first, a 0xFF byte's successor
// carries 7 bits; 0xFF past the end.
uint ms_pos, ms_end, ms_bits, ms_count;
bool ms_ff;
void MsFill() {
    while (ms_count <= 24u) {
        uint b = ms_pos < ms_end ? ByteAt(ms_pos) : 0xFFu;
        ms_pos += 1u;
        uint n = ms_ff ? 7u : 8u;
        ms_bits |= (b & ((1u << n) - 1u)) << ms_count;
        ms_count += n;
        ms_ff = b == 0xFFu;
    }
}
uint MsRead(uint m) {
    if (m == 0u) return 0u;
    MsFill();
    uint v = ms_bits & ((1u << m) - 1u);
    ms_bits = m == 32u ? 0u : ms_bits >> m;
    ms_count -= m;
    return v;
}

// VLC: backwards from the upper nibble of the byte before the last, LSB
// first; a byte after one above 0x8F whose low seven bits are all set
// carries 7 bits; zeros before the suffix.
int vl_pos, vl_low;
uint vl_bits, vl_count;
bool vl_unstuff;
void VlcInit(uint len, uint scup) {
    uint d = ByteAt(len - 2u);
    vl_bits = d >> 4;
    vl_count = (vl_bits & 7u) == 7u ? 3u : 4u;
    vl_bits &= (1u << vl_count) - 1u;
    vl_unstuff = (d | 0xFu) > 0x8Fu;
    vl_pos = int(len) - 3;
    vl_low = int(len - scup);
}
void VlcFill() {
    while (vl_count <= 24u) {
        uint d = vl_pos >= vl_low ? ByteAt(uint(vl_pos)) : 0u;
        vl_pos -= 1;
        uint n = (vl_unstuff && (d & 0x7Fu) == 0x7Fu) ? 7u : 8u;
        vl_bits |= (d & ((1u << n) - 1u)) << vl_count;
        vl_count += n;
        vl_unstuff = d > 0x8Fu;
    }
}
void VlcSkip(uint n) {
    vl_bits >>= n;
    vl_count -= n;
}
uint VlcRead(uint n) {
    VlcFill();
    uint v = vl_bits & ((1u << n) - 1u);
    VlcSkip(n);
    return v;
}

// MEL: forward from the start of the suffix, MSB first, the last byte's low
// nibble forced to ones, 0xFF past it.
uint mel_pos, mel_end, mel_byte, mel_left, mel_k, mel_run;
bool mel_ff, mel_one;
uint MelBit() {
    if (mel_left == 0u) {
        uint b = mel_pos < mel_end ? ByteAt(mel_pos) : 0xFFu;
        if (mel_pos + 1u == mel_end) b |= 0xFu;
        mel_pos += 1u;
        mel_left = mel_ff ? 7u : 8u;
        mel_byte = b;
        mel_ff = b == 0xFFu;
    }
    mel_left -= 1u;
    return (mel_byte >> mel_left) & 1u;
}
uint MelEvent() {
    if (mel_run > 0u) { mel_run -= 1u; return 0u; }
    if (mel_one) { mel_one = false; return 1u; }
    uint e = kMelExponents[mel_k];
    if (MelBit() == 1u) {
        mel_run = (1u << e) - 1u;
        mel_k = min(mel_k + 1u, 12u);
        return 0u;
    }
    uint r = 0u;
    for (uint i = 0u; i < e; ++i) r = (r << 1) | MelBit();
    mel_k = mel_k > 0u ? mel_k - 1u : 0u;
    if (r > 0u) { mel_run = r - 1u; mel_one = true; return 0u; }
    return 1u;
}

uint UPrefix() {
    VlcFill();
    uint b = vl_bits & 7u;
    if ((b & 1u) != 0u) { VlcSkip(1u); return 1u; }
    if ((b & 2u) != 0u) { VlcSkip(2u); return 2u; }
    VlcSkip(3u);
    return (b & 4u) != 0u ? 3u : 5u;
}
uint USuffix(uint prefix) { return prefix == 3u ? VlcRead(1u) : (prefix == 5u ? VlcRead(5u) : 0u); }
uint UExtension(uint prefix, uint suffix) { return (prefix == 5u && suffix >= 28u) ? 4u * VlcRead(4u) : 0u; }

uint rho_prev[32], rho_cur[32], v_prev[64], v_cur[64];
uint g_qw;

uint DecodeQuad(uint row, uint q) {
    uint c;
    if (row == 0u) {
        uint left = q > 0u ? rho_cur[q - 1u] : 0u;
        c = (left & 1u) | ((left >> 1) & 7u);
    } else {
        uint nw = q > 0u ? (rho_prev[q - 1u] >> 3) & 1u : 0u;
        uint n = (rho_prev[q] >> 1) & 1u;
        uint ne = (rho_prev[q] >> 3) & 1u;
        uint nf = q + 1u < g_qw ? (rho_prev[q + 1u] >> 1) & 1u : 0u;
        uint w = (q > 0u && (rho_cur[q - 1u] & 0xCu) != 0u) ? 1u : 0u;
        c = (nw | n) | (w << 1) | ((ne | nf) << 2);
    }
    uint t = 0u;
    if (c != 0u || MelEvent() != 0u) {
        VlcFill();
        t = vlc_table[(row == 0u ? 0u : 1024u) + (c << 7) + (vl_bits & 0x7Fu)];
        VlcSkip(t & 7u);
    }
    rho_cur[q] = (t >> 4) & 0xFu;
    return t;
}

uint g_base, g_stride, g_mm;
int g_p, g_shift;
bool g_bad;

void Samples(uint row, uint q, uint t, uint u) {
    uint rho = (t >> 4) & 0xFu, e1 = (t >> 8) & 0xFu, ek = (t >> 12) & 0xFu;
    uint big_u = u + 1u;
    if (row > 0u && bitCount(rho) > 1) {
        uint e = 2u;
        for (int col = int(2u * q) - 1; col <= int(2u * q) + 2; ++col)
            if (col >= 0 && col < int(2u * g_qw)) e |= v_prev[col];
        big_u = u + uint(findMSB(e));
    }
    if (rho != 0u && big_u > g_mm + 2u) g_bad = true;
    for (uint i = 0u; i < 4u; ++i) {
        uint x = 2u * q + (i >> 1), y = 2u * row + (i & 1u);
        int value = 0;
        uint v = 0u;
        if (!g_bad && ((rho >> i) & 1u) != 0u) {
            uint m = big_u - ((ek >> i) & 1u);
            if (m > 24u) {
                g_bad = true;
            } else {
                uint bits = MsRead(m);
                v = bits | (((e1 >> i) & 1u) << m) | 1u;
                uint magnitude = (((v + 2u) << uint(g_p - 1)) & 0x7FFFFFFFu) >> uint(g_shift);
                value = (bits & 1u) != 0u ? -int(magnitude) : int(magnitude);
            }
        }
        if ((i & 1u) != 0u) v_cur[x] = v;
        coefs[g_base + y * g_stride + x] = value;
    }
}

void Zero(uint w, uint h) {
    for (uint y = 0u; y < h; ++y)
        for (uint x = 0u; x < w; ++x) coefs[g_base + y * g_stride + x] = 0;
}

void main() {
    uint j = gl_GlobalInvocationID.x;
    if (j >= u_job_count) return;
    uint r = (u_job_first + j) * 8u;
    g_data = jobs[r];
    uint len = jobs[r + 1u];
    uint size = jobs[r + 2u];
    uint w = size & 0xFFFFu, h = size >> 16;
    g_base = jobs[r + 4u] + (jobs[r + 3u] - u_first_tile) * u_tile_coefs;
    g_stride = jobs[r + 5u];
    g_mm = jobs[r + 6u];
    uint kmax = jobs[r + 7u];
    if (len == 0u) { Zero(w, h); return; }
    uint scup = len >= 2u ? ByteAt(len - 1u) * 16u + (ByteAt(len - 2u) & 0xFu) : 0u;
    g_p = 30 - int(g_mm);
    g_shift = 31 - int(kmax);
    if (scup < 2u || scup > len || scup > 4079u || g_p < 1 || g_shift < 0 || w > 64u) {
        Zero(w, h);
        atomicAdd(status[0], 1u);
        return;
    }
    ms_pos = 0u; ms_end = len - scup; ms_bits = 0u; ms_count = 0u; ms_ff = false;
    VlcInit(len, scup);
    mel_pos = len - scup; mel_end = len - 1u; mel_left = 0u; mel_ff = false; mel_k = 0u; mel_run = 0u; mel_one = false;
    g_qw = w / 2u;
    g_bad = false;
    for (uint i = 0u; i < 32u; ++i) { rho_prev[i] = 0u; rho_cur[i] = 0u; }
    for (uint i = 0u; i < 64u; ++i) { v_prev[i] = 0u; v_cur[i] = 0u; }
    for (uint row = 0u; row < h / 2u; ++row) {
        for (uint q = 0u; q < g_qw; q += 2u) {
            bool two = q + 1u < g_qw;
            uint t0 = DecodeQuad(row, q);
            uint t1 = two ? DecodeQuad(row, q + 1u) : 0u;
            bool o0 = ((t0 >> 3) & 1u) != 0u, o1 = ((t1 >> 3) & 1u) != 0u;
            uint u0 = 0u, u1 = 0u;
            if (row == 0u && o0 && o1) {
                if (MelEvent() != 0u) {
                    uint p0 = UPrefix(), p1 = UPrefix();
                    uint s0 = USuffix(p0), s1 = USuffix(p1);
                    u0 = 2u + p0 + s0 + UExtension(p0, s0);
                    u1 = 2u + p1 + s1 + UExtension(p1, s1);
                } else {
                    uint p0 = UPrefix();
                    if (p0 > 2u) {
                        u1 = 1u + VlcRead(1u);
                        uint s0 = USuffix(p0);
                        u0 = p0 + s0 + UExtension(p0, s0);
                    } else {
                        uint p1 = UPrefix();
                        uint s0 = USuffix(p0), s1 = USuffix(p1);
                        u0 = p0 + s0 + UExtension(p0, s0);
                        u1 = p1 + s1 + UExtension(p1, s1);
                    }
                }
            } else {
                uint p0 = o0 ? UPrefix() : 0u, p1 = o1 ? UPrefix() : 0u;
                uint s0 = USuffix(p0), s1 = USuffix(p1);
                u0 = o0 ? p0 + s0 + UExtension(p0, s0) : 0u;
                u1 = o1 ? p1 + s1 + UExtension(p1, s1) : 0u;
            }
            Samples(row, q, t0, u0);
            if (two) Samples(row, q + 1u, t1, u1);
        }
        for (uint i = 0u; i < 32u; ++i) { rho_prev[i] = rho_cur[i]; rho_cur[i] = 0u; }
        for (uint i = 0u; i < 64u; ++i) { v_prev[i] = v_cur[i]; v_cur[i] = 0u; }
    }
    if (g_bad) atomicAdd(status[0], 1u);
}
)";

const char* const kKvorInverseWaveletShader = R"(#version 430
layout(local_size_x = 64, local_size_y = 4) in;
layout(std430, binding = 0) readonly buffer Source { int src[]; };
layout(std430, binding = 1) writeonly buffer Target { int dst[]; };
uniform uint u_tile;
uniform uint u_region;
uniform uint u_planes;
uniform uint u_vertical;

uint g_line_base, g_step;
int At(uint k) { return src[g_line_base + k * g_step]; }

int Even(uint i, uint n) {
    int previous = At(n + (i > 0u ? i - 1u : 0u));
    return At(i) - ((previous + At(n + i) + 2) >> 2);
}

void main() {
    uint along = u_vertical == 0u ? gl_GlobalInvocationID.x : gl_GlobalInvocationID.y;
    uint line = u_vertical == 0u ? gl_GlobalInvocationID.y : gl_GlobalInvocationID.x;
    uint plane = gl_GlobalInvocationID.z;
    if (along >= u_region || line >= u_region || plane >= u_planes) return;
    uint plane_base = plane * u_tile * u_tile;
    g_line_base = u_vertical == 0u ? plane_base + line * u_tile : plane_base + line;
    g_step = u_vertical == 0u ? 1u : u_tile;
    uint n = u_region / 2u;
    uint i = along / 2u;
    int value;
    if ((along & 1u) == 0u) {
        value = Even(i, n);
    } else {
        int next = Even(i + 1u < n ? i + 1u : n - 1u, n);
        value = At(n + i) + ((Even(i, n) + next) >> 1);
    }
    dst[g_line_base + along * g_step] = value;
}
)";

// Each table is 65538 floats: 32768 luma values, 32768 chroma factors by luma magnitude, then the
// chroma and alpha steps. Clamping to 32767 keeps every lookup inside its part. Luma 0.5 with co
// 0.2 and cg 0.1 gives tmp 0.4, so red 0.6, green 0.6 and blue 0.2. `precise` stops the compiler
// from fusing or reordering the sums, which could change the last bit. Infinities and NaNs become
// 0, and alpha is 1.0 (0x3C00) unless a fourth channel exists and is wanted. Pixels of edge tiles
// beyond the frame are dropped.
const char* const kKvorReconstructionShader =
    "#version 430\n"
    "layout(local_size_x = 16, local_size_y = 16) in;\n"
    "layout(std430, binding = 0) readonly buffer Coefs { int coefs[]; };\n"
    "struct Tile { uint coef_base; uint lut; uint channels; uint origin; };\n"
    "layout(std430, binding = 1) readonly buffer Tiles { Tile tiles[]; };\n"
    "layout(std430, binding = 2) readonly buffer Tables { float tables[]; };\n"
    "layout(rgba16ui, binding = 0) writeonly uniform uimage2D u_out;\n"
    "uniform uvec2 u_size;\n"
    "uniform uint u_tile;\n"
    "uniform uint u_tile_count;\n"
    "uniform uint u_first_tile;\n"
    "uniform uint u_load_alpha;\n" DOVRANE_HALF_OF_GLSL R"(
uint Finite(uint h) { return (h & 0x7C00u) == 0x7C00u ? 0u : h; }
int Quantised(uint at) { return clamp(coefs[at], -32767, 32767); }
void main() {
    uint x = gl_GlobalInvocationID.x, y = gl_GlobalInvocationID.y, slot = gl_GlobalInvocationID.z;
    if (x >= u_tile || y >= u_tile || slot >= u_tile_count) return;
    Tile t = tiles[u_first_tile + slot];
    uint px = (t.origin & 0xFFFFu) * u_tile + x, py = (t.origin >> 16) * u_tile + y;
    if (px >= u_size.x || py >= u_size.y) return;
    uint plane = u_tile * u_tile;
    uint at = t.coef_base + y * u_tile + x;
    int q_y = Quantised(at), q_co = Quantised(at + plane), q_cg = Quantised(at + 2u * plane);
    uint base = t.lut * 65538u;
    uint magnitude = uint(abs(q_y));
    float luma = tables[base + magnitude];
    if (q_y < 0) luma = -luma;
    float d = tables[base + 32768u + magnitude];
    float step_co = tables[base + 65536u], step_a = tables[base + 65537u];
    precise float co = float(q_co) * step_co * d;
    precise float cg = float(q_cg) * step_co * d;
    precise float tmp = luma - cg;
    precise float red = tmp + co;
    precise float green = luma + cg;
    precise float blue = tmp - co;
    uint alpha = 0x3C00u;
    if (t.channels == 4u && u_load_alpha == 1u) {
        precise float a = float(Quantised(at + 3u * plane)) * step_a;
        alpha = Finite(HalfOf(a));
    }
    imageStore(u_out, ivec2(px, py), uvec4(Finite(HalfOf(red)), Finite(HalfOf(green)), Finite(HalfOf(blue)), alpha));
}
)";

// Bilinear shrink, done by hand because the source is read through its integer view, which the
// hardware cannot filter. Positions are matched at pixel centres: from 8 pixels to 4, target 1
// maps to 1.5 * 0.25 * 8 - 0.5 = 2.5, an even mix of source 2 and 3. Coordinates outside the
// source are clamped to its border, so edge pixels repeat. The reconstruction pass has already
// removed infinities and NaNs, so the mix stays finite without another check.
const char* const kKvorProxyTierShader =
    "#version 430\n"
    "layout(local_size_x = 16, local_size_y = 16) in;\n"
    "uniform usampler2D u_src;\n"
    "layout(rgba16ui, binding = 0) writeonly uniform uimage2D u_out;\n"
    "uniform uvec2 u_src_size;\n"
    "uniform uvec2 u_dst_size;\n"
    "uniform vec2 u_dst_rcp;\n" DOVRANE_HALF_OF_GLSL R"(
vec4 Texel(int x, int y) {
    uvec4 h = texelFetch(u_src, ivec2(clamp(x, 0, int(u_src_size.x) - 1), clamp(y, 0, int(u_src_size.y) - 1)), 0);
    return vec4(unpackHalf2x16(h.x).x, unpackHalf2x16(h.y).x, unpackHalf2x16(h.z).x, unpackHalf2x16(h.w).x);
}
void main() {
    uint x = gl_GlobalInvocationID.x, y = gl_GlobalInvocationID.y;
    if (x >= u_dst_size.x || y >= u_dst_size.y) return;
    precise float sx = (float(x) + 0.5) * u_dst_rcp.x * float(u_src_size.x) - 0.5;
    precise float sy = (float(y) + 0.5) * u_dst_rcp.y * float(u_src_size.y) - 0.5;
    precise float fx = floor(sx), fy = floor(sy);
    precise float s = sx - fx, t = sy - fy;
    int ix = int(fx), iy = int(fy);
    vec4 t00 = Texel(ix, iy), t10 = Texel(ix + 1, iy), t01 = Texel(ix, iy + 1), t11 = Texel(ix + 1, iy + 1);
    precise vec4 mixed = (1.0 - t) * (t00 * (1.0 - s) + t10 * s) + t * (t01 * (1.0 - s) + t11 * s);
    imageStore(u_out, ivec2(x, y), uvec4(HalfOf(mixed.x), HalfOf(mixed.y), HalfOf(mixed.z), HalfOf(mixed.w)));
}
)";
