#include "app/start_up.h"

int RunPlayer(int argc, char** argv) { return 0; }
