// Writes the automation reference (docs/automation.md) from the command
// reference: make_automation_reference OUT.md
#include <cstdio>
#include <fstream>

#include "app/automation/command_reference.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_automation_reference OUT.md\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << AutomationReferenceMarkdown();
    return out.good() ? 0 : 1;
}
