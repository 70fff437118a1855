/*
 * Answers the class's calls with fixed values and keeps no state, so call order makes no
 * difference. Calls that take an error string fill it and report failure; the others return false,
 * zero, -1 or an empty name, or do nothing.
 */
#include "media/gpu/vulkan_prores_device.h"

namespace {
constexpr const char* kNoVulkanHeaders = "this build has no Vulkan support (built without Vulkan's headers)";
}  // namespace

bool VulkanProResDevice::Supported() { return false; }

bool VulkanProResDevice::Probe(GlProcLookup, VulkanProResStartData&, std::string& error) {
    error = kNoVulkanHeaders;
    return false;
}

uint64_t VulkanProResDevice::DevicesCreated() { return 0; }

bool VulkanProResDevice::Init(const VulkanProResStartData&, std::string& error) {
    error = kNoVulkanHeaders;
    return false;
}

bool VulkanProResDevice::Open(GlProcLookup, std::string& error) {
    error = kNoVulkan;
    return false;
}

void VulkanProResDevice::SetClock(std::function<double()>) {}
void VulkanProResDevice::Poll() {}
bool VulkanProResDevice::IsIntegrated() const { return false; }

// The arguments are left unread, so storage may be null here. The 1 is a result code, not a truth
// value: the caller must test for 0 to learn that a picture was decoded.
int VulkanProResDevice::Decode(const uint8_t*, uint64_t, uint32_t, bool, std::string& error) {
    error = kNoVulkan;
    return 1;
}

bool VulkanProResDevice::PictureWrong() const { return false; }
uint64_t VulkanProResDevice::VramBytes() const { return 0; }
double VulkanProResDevice::NextWake() const { return -1.0; }
std::string VulkanProResDevice::Name() const { return {}; }
bool VulkanProResDevice::CopyFree() const { return false; }
int VulkanProResDevice::DecoderCount() const { return 0; }
