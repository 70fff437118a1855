/*
 * Drives the card's decode: `Build` makes the programs and fixed buffers, then `Decode` uploads
 * one parsed frame, runs its tiles in batches and, for a reduced scale, shrinks the result in a
 * last pass. Inside a batch the coefficients live in `coef_a`, written by the code-block pass,
 * transformed in place with `coef_b` as scratch, then turned into pixels. Each dispatch is
 * followed by a memory barrier because the next one reads what it wrote. `Decode` does nothing
 * until `Build` has succeeded, and `Release` needs the same context current.
 */
#include "media/gpu/kvor_gpu_compute.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/gpu/ht_cleanup_vlc_tables.h"
#include "media/gpu/kvor_gpu_shaders.h"

namespace {

constexpr uint64_t kMiB = 1024ull * 1024ull;
constexpr uint64_t kMostBatchBytes = 256 * kMiB;
constexpr uint32_t kMostTilesABatch = 64;

// Indexes into `uniforms`. The order must match the `names` table in `Build` entry for entry; a
// value inserted in one place alone would send every later uniform to the wrong location.
enum Uniform {
    kJobFirst,
    kJobCount,
    kHtFirstTile,
    kTileCoefs,
    kWaveTile,
    kRegion,
    kPlanes,
    kVertical,
    kSize,
    kRecTile,
    kTileCount,
    kRecFirstTile,
    kLoadAlpha,
    kSrcSize,
    kDstSize,
    kDstRcp,
};

// Rounds up so a partly filled last group still runs: 40 jobs in groups of 32 give (40 + 31) / 32
// = 2. The shaders return early for the surplus invocations.
GLuint Groups(uint64_t count, uint64_t size) { return static_cast<GLuint>((count + size - 1) / size); }

}  // namespace

// Mirrors the sizing rules of `Upload`, `EnsureBuffer` and `EnsureTarget` without touching GL, so
// a change to any of those must be carried over here.
uint64_t KvorGpuWorkingSetBytes(const KvorGpuFrameView& view, uint64_t batchCap, uint32_t uploadSets) {
    const uint64_t c = uint64_t{view.tile_size} * view.tile_size * view.channels;
    // The test for zero comes before the division by `c`. A tile larger than the cap also counts
    // as no batch at all, and `Refused` turns such a frame away in `Decode`.
    const uint64_t perBatch = 4 * c > batchCap || c == 0 ? 0 : std::min<uint64_t>(kMostTilesABatch, batchCap / (4 * c));
    const auto atLeast16 = [](double bytes) { return std::max<uint64_t>(16, static_cast<uint64_t>(bytes)); };
    // The factor 1.125 is the eighth of headroom `Upload` adds, and 16 bytes is its smallest
    // buffer. A job is 32 bytes, eight words in the shader, so 36 already includes the headroom.
    const uint64_t uploads = atLeast16(static_cast<double>(view.luts_count) * kKvorGpuLutBytes * 1.125) +
                             atLeast16(static_cast<double>(view.tiles_count) * 20 * 1.125) +
                             atLeast16(static_cast<double>(view.jobs_count) * 36) +
                             atLeast16(static_cast<double>(view.bytes_size) * 1.125);
    // Two coefficient buffers of 4 bytes a value make 8 * c for each tile in a batch. Two
    // full-size targets at 8 bytes a pixel make 16, even if the second one is smaller. The 514
    // adds 16 * 514 = 8224 bytes, the 8192 + 16 + 16 that `VramBytes` counts for the fixed
    // buffers.
    return uploadSets * uploads + 8 * c * std::min<uint64_t>(view.tiles_count, perBatch) +
           16 * (uint64_t{view.width} * view.height + 514);
}

void KvorGpuCompute::ClearErrors() {
    // GL can hold several error flags, and without a usable context it may keep reporting one, so
    // the loop is bounded.
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {}
}

uint64_t KvorGpuCompute::BatchCap() const { return std::min(max_storage_block, kMostBatchBytes); }

// Returns 0 with `error` set on failure, and leaves no shader or program object behind in that
// case.
GLuint KvorGpuCompute::CompileProgram(const char* source, const char* name) {
    const GLuint shader = gl.glCreateShader(GL_COMPUTE_SHADER);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        const std::string log = ShaderInfoLog(gl, shader);
        gl.glDeleteShader(shader);
        error = std::string(name) + " did not compile: " + log;
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, shader);
    gl.glLinkProgram(program);
    // An attached shader is only marked for deletion, so it lives as long as the program and needs
    // no handle of its own.
    gl.glDeleteShader(shader);
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        gl.glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        gl.glDeleteProgram(program);
        error = std::string(name) + " did not link: " + log;
        return 0;
    }
    return program;
}

// Allocation errors are not looked at here; `Build` checks for them once after making its three
// buffers.
GLuint KvorGpuCompute::CreateStorageBuffer(uint64_t bytes, const void* data) {
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return buffer;
}

// Starts from nothing on every call, so it can be repeated after a lost context or a failure.
// `ready` turns true only at the very end, which keeps `Decode` away from a half-built state.
bool KvorGpuCompute::Build(GlProcLookup lookup) {
    Release();
    version_ok = false;
    ready = false;
    if (!LoadGpuComputeEntryPoints(gl, lookup)) {
        error = "OpenGL 4.3 entry points missing";
        return false;
    }
    // Errors left by other users of the context would otherwise be taken for a failed buffer
    // allocation at the end.
    ClearErrors();
    GLint major = 0, minor = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    // A context too old to know the version queries leaves both numbers at 0 and is refused here
    // as well.
    if (major < 4 || (major == 4 && minor < 3)) {
        error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " (4.3 needed)";
        return false;
    }
    version_ok = true;
    GLint64 block = 0;
    GLint side = 0;
    GLint blockInt = 0;
    gl.glGetIntegerv(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &blockInt);
    block = blockInt;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // A limit that comes back as zero or negative is replaced by 128 MiB, which then also becomes
    // the batch cap.
    max_storage_block = block > 0 ? static_cast<uint64_t>(block) : 128 * kMiB;
    max_texture_side = side >= 1 ? side : 8192;

    const std::pair<GLuint*, std::pair<const char*, const char*>> programs[] = {
        {&ht_program, {kKvorHtDecodeShader, "HT decode"}},
        {&wavelet_program, {kKvorInverseWaveletShader, "inverse wavelet"}},
        {&reconstruction_program, {kKvorReconstructionShader, "reconstruction"}},
        {&proxy_program, {kKvorProxyTierShader, "proxy tier"}},
    };
    for (const auto& [slot, source] : programs) {
        *slot = CompileProgram(source.first, source.second);
        // Programs already built stay in their slots until the next `Build` or `Release` deletes
        // them.
        if (*slot == 0) return false;
    }
    // Locations belong to one program, so `u_tile` and `u_first_tile` appear twice under different
    // programs. A name the linker dropped gives -1, which the glUniform calls silently ignore.
    const std::pair<GLuint, const char*> names[16] = {
        {ht_program, "u_job_first"},
        {ht_program, "u_job_count"},
        {ht_program, "u_first_tile"},
        {ht_program, "u_tile_coefs"},
        {wavelet_program, "u_tile"},
        {wavelet_program, "u_region"},
        {wavelet_program, "u_planes"},
        {wavelet_program, "u_vertical"},
        {reconstruction_program, "u_size"},
        {reconstruction_program, "u_tile"},
        {reconstruction_program, "u_tile_count"},
        {reconstruction_program, "u_first_tile"},
        {reconstruction_program, "u_load_alpha"},
        {proxy_program, "u_src_size"},
        {proxy_program, "u_dst_size"},
        {proxy_program, "u_dst_rcp"},
    };
    for (int i = 0; i < 16; ++i) uniforms[i] = gl.glGetUniformLocation(names[i].first, names[i].second);

    const HtVlcTables& tables = BuildHtj2kVlcTables();
    if (!tables.valid) {
        error = "VLC tables incomplete";
        return false;
    }
    const auto wide = WidenHtVlcTables(tables);
    const uint32_t zeros[4] = {};
    // The code-block shader indexes 2048 entries here: 1024 for the first row of quads and 1024
    // for the rest, each split into 8 contexts of 128 codes.
    table_buffer = CreateStorageBuffer(sizeof(wide), wide.data());
    // The code-block pass adds one to the first word for each block it finds damaged. `Decode`
    // does not reset it, so the count runs on across frames.
    status_buffer = CreateStorageBuffer(sizeof(zeros), zeros);
    readback_buffer = CreateStorageBuffer(sizeof(zeros), zeros);
    if (table_buffer == 0 || status_buffer == 0 || readback_buffer == 0 || gl.glGetError() != GL_NO_ERROR) {
        error = "buffer allocation failed";
        return false;
    }
    last_status_count = 0;
    ready = true;
    return true;
}

// Resetting the whole struct also clears the size, so the next `EnsureTarget` allocates again
// instead of trusting dead names.
void KvorGpuCompute::DropTarget(KvorGpuTarget& target) {
    if (target.view != 0) gl.glDeleteTextures(1, &target.view);
    if (target.texture != 0) gl.glDeleteTextures(1, &target.texture);
    target = KvorGpuTarget{};
}

// Keeps the textures while the size stays the same, so a run of equal frames allocates nothing.
// After a size change the old contents are gone and the GL names may differ, so callers must read
// them from `target` again.
bool KvorGpuCompute::EnsureTarget(KvorGpuTarget& target, uint32_t width, uint32_t height) {
    if (target.texture != 0 && target.width == width && target.height == height) return true;
    DropTarget(target);
    ClearErrors();
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.glGenTextures(1, &target.texture);
    gl.glBindTexture(GL_TEXTURE_2D, target.texture);
    // Immutable storage is required here, since glTextureView accepts no other kind of source
    // texture.
    gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA16F, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glGenTextures(1, &target.view);
    // Both formats take 64 bits a pixel, which is what lets them share storage. The shaders write
    // finished half-float bit patterns through the integer view, and a later reader samples the
    // same bits as floats. The name must be freshly generated and never bound before this call.
    gl.glTextureView(target.view, GL_TEXTURE_2D, target.texture, GL_RGBA16UI, 0, 1, 0, 1);
    gl.glBindTexture(GL_TEXTURE_2D, target.view);
    // Integer textures cannot be filtered; with a linear filter the view would count as incomplete
    // and the proxy pass could not fetch from it.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Gives the player back the texture it had bound on the current unit.
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (gl.glGetError() != GL_NO_ERROR) {
        DropTarget(target);
        error = "target texture allocation failed";
        return false;
    }
    // The size is recorded only after the error check, so a failed target never looks reusable.
    target.width = width;
    target.height = height;
    return true;
}

// Fills a buffer that is kept between frames and only ever grows. `capacity` is set before GL has
// confirmed the allocation, so the caller must check glGetError and drop the buffer on failure, as
// `Decode` does.
void KvorGpuCompute::Upload(GLuint& buffer, uint64_t& capacity, const void* data, uint64_t bytes) {
    if (buffer == 0) {
        gl.glGenBuffers(1, &buffer);
        capacity = 0;
    }
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    // The second test gives an empty upload real storage too, so that binding it later is valid.
    if (capacity < bytes || capacity == 0) {
        // An eighth of slack keeps slowly growing frames from reallocating each time: 1000 bytes
        // get 1125, and the next frame may use up to that.
        capacity = std::max<uint64_t>(16, bytes + bytes / 8);
        gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) gl.glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// Allocates exactly `bytes` and leaves the contents undefined. A buffer that is kept still holds
// the previous batch's coefficients, which is why the code-block shader writes zeros for empty
// blocks.
void KvorGpuCompute::EnsureBuffer(GLuint& buffer, uint64_t& capacity, uint64_t bytes) {
    if (buffer != 0 && capacity >= bytes) return;
    if (buffer == 0) gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    capacity = bytes;
}

// Adds up the sizes kept on the CPU side without asking GL. Programs, queries and any target other
// than the two members are not counted.
uint64_t KvorGpuCompute::VramBytes() const {
    uint64_t total = coef_a_capacity + coef_b_capacity;
    for (const KvorGpuUploadSet& set : upload_sets)
        for (uint64_t c : set.capacities) total += c;
    if (table_buffer != 0) total += 8192;
    if (status_buffer != 0) total += 16;
    if (readback_buffer != 0) total += 16;
    // Four 16-bit channels make 8 bytes a pixel. The integer view shares the texture's storage and
    // is not added again.
    for (const KvorGpuTarget* t : {&intermediate, &output})
        if (t->texture != 0) total += uint64_t{t->width} * t->height * 8;
    return total;
}

// Capacities are cleared together with the names; a stale capacity would make `EnsureBuffer` or
// `Upload` skip an allocation that is needed.
void KvorGpuCompute::DropWorkBuffers() {
    for (KvorGpuUploadSet& set : upload_sets) {
        for (GLuint& b : set.buffers)
            if (b != 0) gl.glDeleteBuffers(1, &b);
        set = KvorGpuUploadSet{};
    }
    for (GLuint* b : {&coef_a, &coef_b})
        if (*b != 0) gl.glDeleteBuffers(1, b);
    coef_a = coef_b = 0;
    coef_a_capacity = coef_b_capacity = 0;
}

void KvorGpuCompute::Release() {
    // With no entry points loaded there can be no objects, and calling through the null pointers
    // would crash.
    if (gl.glDeleteBuffers == nullptr) return;
    DropWorkBuffers();
    for (GLuint* b : {&table_buffer, &status_buffer, &readback_buffer})
        if (*b != 0) gl.glDeleteBuffers(1, b);
    table_buffer = status_buffer = readback_buffer = 0;
    DropTarget(intermediate);
    DropTarget(output);
    for (GLuint* p : {&ht_program, &wavelet_program, &reconstruction_program, &proxy_program})
        if (*p != 0) gl.glDeleteProgram(*p);
    ht_program = wavelet_program = reconstruction_program = proxy_program = 0;
    // The five queries are generated in one call, so the first name stands for all of them.
    if (timer_queries[0] != 0) gl.glDeleteQueries(static_cast<GLsizei>(timer_queries.size()), timer_queries.data());
    timer_queries.fill(0);
    timer_running = false;
    timers_begun = timers_read = 0;
    if (status_fence != nullptr) gl.glDeleteSync(status_fence);
    status_fence = nullptr;
    ready = false;
}

// Elapsed-time queries cannot nest, so a running one is left alone. If no query names can be made,
// the decode simply goes untimed.
void KvorGpuCompute::BeginTimer() {
    if (timer_running) return;
    if (timer_queries[0] == 0) gl.glGenQueries(static_cast<GLsizei>(timer_queries.size()), timer_queries.data());
    if (timer_queries[0] == 0) return;
    // A query begun again before it was read loses its time: skip past it.
    if (timers_begun - timers_read >= timer_queries.size()) timers_read = timers_begun - timer_queries.size() + 1;
    gl.glBeginQuery(GL_TIME_ELAPSED, timer_queries[timers_begun % timer_queries.size()]);
    timer_running = true;
}

void KvorGpuCompute::EndTimer() {
    if (!timer_running) return;
    gl.glEndQuery(GL_TIME_ELAPSED);
    timer_running = false;
    // Counted at the end and not at the start, so `ReadTimers` never looks at a query that is
    // still open.
    ++timers_begun;
}

// Goes from oldest to newest, so `last_decode_ns` ends up with the latest finished time.
uint32_t KvorGpuCompute::ReadTimers() {
    uint32_t taken = 0;
    while (timer_queries[0] != 0 && timers_read != timers_begun) {
        const GLuint query = timer_queries[timers_read % timer_queries.size()];
        GLuint64 available = 0;
        gl.glGetQueryObjectui64v(query, GL_QUERY_RESULT_AVAILABLE, &available);
        // Asking for a result that is not there yet would stall the CPU. Later queries are not
        // tried either, which keeps the order.
        if (available == 0) break;
        GLuint64 ns = 0;
        gl.glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
        last_decode_ns = ns;
        ++timers_read;
        ++taken;
    }
    return taken;
}

// For failures after `BeginTimer`. The open query is closed without raising `timers_begun`, so its
// slot is used again and its time is never reported.
bool KvorGpuCompute::Fail(const std::string& words) {
    if (timer_running) {
        gl.glEndQuery(GL_TIME_ELAPSED);
        timer_running = false;
    }
    error = "allocation failed: " + words;
    gl.glUseProgram(0);
    return false;
}

// `Decode` relies on these limits for its arithmetic. A tile with zero coefficients would make it
// divide by zero, and one above the cap would give batches of 0 tiles, so its loop would never
// advance.
bool KvorGpuCompute::Refused(const KvorGpuFrameView& view) const {
    const uint64_t tileCoefBytes = uint64_t{view.tile_size} * view.tile_size * view.channels * 4;
    const uint64_t side = static_cast<uint64_t>(max_texture_side);
    return view.tiles_count == 0 || view.width < 1 || view.height < 1 || view.bytes_size > max_storage_block ||
           view.bytes_size >= 1024 * kMiB || view.width > side || view.height > side || tileCoefBytes == 0 ||
           tileCoefBytes > BatchCap();
}

// Takes `tiles` consecutive tiles from coded bytes to pixels in `target`. The buffers of `set`
// must already be uploaded and `coef_a` and `coef_b` must hold the whole batch.
void KvorGpuCompute::RunBatch(const KvorGpuFrameView& view, const KvorGpuUploadSet& set, const KvorGpuTarget& target,
                              uint32_t firstTile, uint32_t tiles, uint64_t tileCoefs, bool loadAlpha) {
    // Relies on the jobs being stored in tile order, so a batch is one unbroken run from its first
    // tile's first job to its last tile's end.
    const uint32_t firstJob = view.tiles[firstTile].first_job;
    const kvor::KvorGpuTileRecord& last = view.tiles[firstTile + tiles - 1];
    // If the run starts at job 100 and the last tile has 10 jobs from 130, this gives 140 - 100 =
    // 40. The minimum turns a run that ends before it starts into 0 instead of letting the
    // unsigned subtraction wrap.
    const uint32_t jobs = last.first_job + last.job_count - std::min(firstJob, last.first_job + last.job_count);
    if (jobs > 0) {
        gl.glUseProgram(ht_program);
        const GLuint bound[5] = {set.buffers[0], set.buffers[1], coef_a, table_buffer, status_buffer};
        // The array order is the shader's binding order, 0 to 4.
        for (GLuint i = 0; i < 5; ++i) gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, i, bound[i]);
        gl.glUniform1ui(uniforms[kJobFirst], firstJob);
        gl.glUniform1ui(uniforms[kJobCount], jobs);
        gl.glUniform1ui(uniforms[kHtFirstTile], firstTile);
        gl.glUniform1ui(uniforms[kTileCoefs], static_cast<GLuint>(tileCoefs));
        gl.glDispatchCompute(Groups(jobs, 32), 1, 1);
        gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }
    gl.glUseProgram(wavelet_program);
    // All channels of all tiles lie one after another as equal squares, so the wavelet can treat
    // them as one stack of planes.
    const GLuint planes = tiles * view.channels;
    for (uint32_t j = 0; j < view.levels; ++j) {
        // Works from the smallest square outwards: a 256 tile with 5 levels uses 16, 32, 64, 128
        // and 256. Each level's output is the low band of the next, so the order cannot change.
        const GLuint region = view.tile_size >> (view.levels - 1 - j);
        gl.glUniform1ui(uniforms[kWaveTile], view.tile_size);
        gl.glUniform1ui(uniforms[kPlanes], planes);
        gl.glUniform1ui(uniforms[kRegion], region);
        for (GLuint vertical = 0; vertical < 2; ++vertical) {
            // Rows go from `coef_a` to `coef_b` and columns back again, so each level ends in
            // `coef_a`. Only the current square is copied, and the finer bands outside it stay
            // untouched in `coef_a` until their level comes.
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, vertical == 0 ? coef_a : coef_b);
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, vertical == 0 ? coef_b : coef_a);
            gl.glUniform1ui(uniforms[kVertical], vertical);
            gl.glDispatchCompute(Groups(region, 64), Groups(region, 4), planes);
            gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        }
    }
    gl.glUseProgram(reconstruction_program);
    gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, coef_a);
    gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, set.buffers[2]);
    gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, set.buffers[3]);
    gl.glBindImageTexture(0, target.view, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16UI);
    gl.glUniform2ui(uniforms[kSize], view.width, view.height);
    gl.glUniform1ui(uniforms[kRecTile], view.tile_size);
    gl.glUniform1ui(uniforms[kTileCount], tiles);
    gl.glUniform1ui(uniforms[kRecFirstTile], firstTile);
    gl.glUniform1ui(uniforms[kLoadAlpha], loadAlpha ? 1 : 0);
    gl.glDispatchCompute(Groups(view.tile_size, 16), Groups(view.tile_size, 16), tiles);
    // The storage bit covers the next batch, which reuses the coefficient buffers. The image and
    // texture bits make the pixels visible to the proxy pass and to whoever samples or copies the
    // texture afterwards.
    gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT |
                       GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
}

// Both targets must already have their final size. The texture binding of unit 0 and the active
// unit are put back as found, while image unit 0 stays bound and the program is left to `Decode`
// to reset.
void KvorGpuCompute::RunProxyTier(const KvorGpuTarget& source, const KvorGpuTarget& target) {
    GLint activeUnit = 0, bound = 0;
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // The shader's sampler is never given a unit, so it reads from the default, unit 0.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.glUseProgram(proxy_program);
    gl.glBindTexture(GL_TEXTURE_2D, source.view);
    gl.glBindImageTexture(0, target.view, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16UI);
    gl.glUniform2ui(uniforms[kSrcSize], source.width, source.height);
    gl.glUniform2ui(uniforms[kDstSize], target.width, target.height);
    const float rcpX = 1.0f / static_cast<float>(target.width), rcpY = 1.0f / static_cast<float>(target.height);
    gl.glUniform2f(uniforms[kDstRcp], rcpX, rcpY);
    gl.glDispatchCompute(Groups(target.width, 16), Groups(target.height, 16), 1);
    gl.glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT |
                       GL_TEXTURE_UPDATE_BARRIER_BIT);
    // Must come before the active unit is restored, as it acts on unit 0.
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl.glActiveTexture(static_cast<GLenum>(activeUnit));
}

// Returns true once the commands are queued; the card may still be working on them. With a reduced
// scale `target` must not be `intermediate`, since the frame is first decoded there at full size.
bool KvorGpuCompute::Decode(const KvorGpuFrameView& view, KvorGpuTarget& target, bool loadAlpha, float scale) {
    if (!ready) return false;
    if (Refused(view)) {
        error = "frame refused by Check";
        return false;
    }
    // A NaN scale fails both comparisons and decodes at full size.
    const bool reduced = scale > 0.0f && scale < 1.0f;
    KvorGpuTarget& full = reduced ? intermediate : target;
    if (!EnsureTarget(full, view.width, view.height)) return false;
    const uint64_t tileCoefs = uint64_t{view.tile_size} * view.tile_size * view.channels;
    // At least 1, since `Refused` has bounded the tile size. A 1024 tile with 4 channels takes 16
    // MiB, so a 256 MiB cap gives batches of 16.
    const uint32_t perBatch = static_cast<uint32_t>(std::min<uint64_t>(kMostTilesABatch, BatchCap() / (tileCoefs * 4)));
    if (reduced) {
        const auto side = [scale](uint32_t s) {
            // Truncates, so 1920 at 0.5 gives 960 and 3 gives 1. The lower bound keeps tiny frames
            // from getting a zero-sized texture.
            return std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(s) * scale));
        };
        // Both targets are settled before the timer starts, so these early returns leave no query
        // open.
        if (!EnsureTarget(target, side(view.width), side(view.height))) return false;
    }
    ClearErrors();
    BeginTimer();
    // The card may still be reading the buffers of earlier frames. Taking three sets in turn makes
    // it less likely that an upload has to wait for them.
    KvorGpuUploadSet& set = upload_sets[frame_counter % 3];
    ++frame_counter;
    gpu_tiles.assign(view.tiles_count * 4, 0);
    for (uint64_t j = 0; j < view.tiles_count; ++j) {
        const kvor::KvorGpuTileRecord& tile = view.tiles[j];
        // The tile's place within its batch, not within the frame: with 16 tiles a batch, tile 18
        // goes to slot 2. The code-block shader works out the same place from the batch's first
        // tile, so the two must agree.
        gpu_tiles[j * 4] = static_cast<uint32_t>(tileCoefs * (j % perBatch));
        gpu_tiles[j * 4 + 1] = tile.lut;
        gpu_tiles[j * 4 + 2] = view.channels;
        // Column in the low half and row in the high half, so tile column 3 in row 2 becomes
        // 0x00020003.
        gpu_tiles[j * 4 + 3] = (tile.tile_x & 0xFFFF) | (tile.tile_y << 16);
    }
    Upload(set.buffers[0], set.capacities[0], view.bytes, view.bytes_size);
    Upload(set.buffers[1], set.capacities[1], view.jobs, view.jobs_count * sizeof(kvor::KvorGpuJobRecord));
    Upload(set.buffers[2], set.capacities[2], gpu_tiles.data(), gpu_tiles.size() * 4);
    Upload(set.buffers[3], set.capacities[3], view.luts, view.luts_count * kKvorGpuLutBytes);
    // A frame with fewer tiles than a full batch needs only that many slots.
    const uint64_t coefBytes = std::min<uint64_t>(view.tiles_count, perBatch) * tileCoefs * 4;
    EnsureBuffer(coef_a, coef_a_capacity, coefBytes);
    EnsureBuffer(coef_b, coef_b_capacity, coefBytes);
    if (gl.glGetError() != GL_NO_ERROR) {
        // The capacities were recorded even though an allocation failed, so everything is dropped
        // and the next frame starts afresh.
        DropWorkBuffers();
        ClearErrors();
        return Fail("out of memory");
    }
    // Batches share the coefficient buffers, so each one must be turned into pixels before the
    // next overwrites them.
    for (uint32_t first = 0; first < view.tiles_count; first += perBatch) {
        const uint32_t tiles = static_cast<uint32_t>(std::min<uint64_t>(perBatch, view.tiles_count - first));
        RunBatch(view, set, full, first, tiles, tileCoefs, loadAlpha);
    }
    if (reduced) RunProxyTier(full, target);
    EndTimer();
    gl.glUseProgram(0);
    return true;
}
