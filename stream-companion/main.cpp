#include <string>
#include <vector>

#include "stream-companion/companion_run.h"

int main(int argc, char** argv) { return RunCompanion(std::vector<std::string>(argv + 1, argv + argc)); }
