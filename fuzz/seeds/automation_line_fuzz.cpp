// Seeds: requests as scripts send them, from the examples of the automation
// reference (docs/automation.md): its request lines, a few to a file.
#include "fuzz/seeds/automation_examples.h"
#include "fuzz/seeds/fuzz_seeds.h"

std::vector<FuzzSeed> FuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    std::string lines;
    int count = 0;
    for (const AutomationExample& example : AutomationExamples()) {
        lines += example.request + "\n";
        if (++count % 8 == 0) {
            seeds.push_back({"requests_" + std::to_string(seeds.size()) + ".txt", lines});
            lines.clear();
        }
    }
    if (!lines.empty()) seeds.push_back({"requests_" + std::to_string(seeds.size()) + ".txt", lines});
    return seeds;
}
