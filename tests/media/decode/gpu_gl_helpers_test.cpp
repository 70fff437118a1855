// The OpenGL steps of the GPU paths against a recording stand-in for the driver.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/gpu_gl_helpers.h"

namespace {

// The entries made by Calls() hold a pointer to this recorder, so it has to outlive them and stay
// where it is. Each entry writes one line of text, which lets a test compare the order of driver
// calls as well as their arguments.
struct RecordingGl {
    std::vector<std::string> calls;
    // Starts above 0 because the tests use 0 for a buffer that has not been made yet.
    uint32_t next_buffer = 7;
    GlCalls Calls() {
        GlCalls gl;
        gl.gen_buffers = [this](int32_t count, uint32_t* buffers) {
            calls.push_back("gen " + std::to_string(count));
            // Fills in one name whatever the count, so a caller may ask for just one buffer at a
            // time.
            buffers[0] = next_buffer++;
        };
        gl.bind_buffer = [this](uint32_t target, uint32_t buffer) {
            calls.push_back("bind " + std::to_string(target) + " " + std::to_string(buffer));
        };
        gl.buffer_data = [this](uint32_t target, intptr_t size, const void* data, uint32_t usage) {
            // A null pointer is recorded as "none": storage is reserved and nothing is uploaded.
            calls.push_back("data " + std::to_string(target) + " " + std::to_string(size) + " " +
                            (data ? "bytes" : "none") + " " + std::to_string(usage));
        };
        gl.get_query_object_ui64v = [this](uint32_t query, uint32_t name, uint64_t* value) {
            // Timer queries count nanoseconds, so the 2,500,000 written here has to come out as
            // 2.5 milliseconds.
            calls.push_back("query " + std::to_string(query) + " " + std::to_string(name));
            *value = 2'500'000;
        };
        gl.delete_program = [this](uint32_t program) { calls.push_back("delete program " + std::to_string(program)); };
        gl.delete_textures = [this](int32_t, const uint32_t* textures) {
            calls.push_back("delete texture " + std::to_string(textures[0]));
        };
        gl.delete_buffers = [this](int32_t, const uint32_t* buffers) {
            calls.push_back("delete buffer " + std::to_string(buffers[0]));
        };
        gl.delete_sync = [this](void*) { calls.push_back("delete sync"); };
        return gl;
    }
};

TEST(EnsureShaderStorageBuffer, MakesGrowsAndKeepsTheBuffer) {
    RecordingGl driver;
    const GlCalls gl = driver.Calls();
    uint32_t buffer = 0;
    uint64_t capacity = 0;
    ASSERT_TRUE(EnsureShaderStorageBuffer(buffer, capacity, 4096, gl));
    EXPECT_EQ(buffer, 7u);
    EXPECT_EQ(capacity, 4096u);
    // The closing bind to 0 leaves no buffer bound to the target for later GL code to change by
    // accident.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"gen 1", "bind 37074 7", "data 37074 4096 none 35048",
                                                      "bind 37074 0"}));
    driver.calls.clear();
    ASSERT_TRUE(EnsureShaderStorageBuffer(buffer, capacity, 1024, gl));  // smaller: kept as it is
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(capacity, 4096u);
    ASSERT_TRUE(EnsureShaderStorageBuffer(buffer, capacity, 10000, gl));  // larger: exactly that
    // There is no "gen" this time: buffer 7 keeps its name and gets a new store of 10000 bytes,
    // which drops what the old one held.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"bind 37074 7", "data 37074 10000 none 35048", "bind 37074 0"}));
    EXPECT_EQ(buffer, 7u);
    EXPECT_EQ(capacity, 10000u);
}

TEST(EnsureShaderStorageBuffer, MissingEntriesChangeNothing) {
    uint32_t buffer = 0;
    uint64_t capacity = 0;
    // An empty GlCalls has to be noticed before anything is written, or the caller would hold a
    // capacity with no storage behind it.
    EXPECT_FALSE(EnsureShaderStorageBuffer(buffer, capacity, 64, GlCalls()));
    EXPECT_EQ(buffer, 0u);
    EXPECT_EQ(capacity, 0u);
}

TEST(GpuTimerQueryMs, GivesTheQueryInMilliseconds) {
    RecordingGl driver;
    EXPECT_DOUBLE_EQ(GpuTimerQueryMs(3, driver.Calls()), 2.5);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"query 3 34918"}));
    // Without the driver entry the time reads as 0 instead of calling an empty function.
    EXPECT_DOUBLE_EQ(GpuTimerQueryMs(3, GlCalls()), 0.0);
}

}  // namespace
