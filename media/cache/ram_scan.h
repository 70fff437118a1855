#pragma once
// Which other program on the machine holds the most memory, so that the RAM
// figures can name it when memory runs short. The scan reads every process,
// so it runs on a thread of its own ("qj-ramscan"), at most one at a time and
// at most every 2 s; the panel reads the last answer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_names.h"

struct TopProcessSample {
    std::string name;
    uint64_t bytes = 0;
};

// The program (processes grouped by name, case ignored; named as the first of
// them is spelled) with the largest sum, the first in lower-case order among
// equals; this process and nameless or empty entries are left out.
TopProcessSample BiggestOtherProgram(const std::vector<ProcessMemoryEntry>& entries, uint32_t ownProcessId);

// The answer of the last scan that ended (empty before the first); starts a
// new scan unless one runs or the last began under 2 s ago. Main thread.
TopProcessSample RamScanTopProcess();
