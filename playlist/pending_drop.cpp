#include "playlist/pending_drop.h"
