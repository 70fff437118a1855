#pragma once
// The vector paths are chosen once per process (KVOR_NO_SIMD), so comparing
// them means decoding in child processes: this test program runs itself with
// one case selected, the switch set or unset, and the case writes its decoded
// bytes to the file named by KVOR_TEST_DECODE_OUT.
#include <string>
#include <vector>

namespace codectest {

// Runs this program's case `testName` ("Suite.Case") in a child with
// KVOR_NO_SIMD set to "1" (vectorOff) or unset; the bytes it wrote, empty
// when the child failed.
std::vector<uint8_t> DecodeInChild(const std::string& testName, bool vectorOff);

// In a child started by DecodeInChild: where to write; empty in a normal run.
std::string ChildDecodeOutput();

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace codectest
