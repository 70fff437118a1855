#pragma once
// Every background probe passes here first, so a test can slow them all down
// and catch the player while a probe is still running (platform/test_hooks.h).

// Sleeps the probe delay a test set; returns at once otherwise.
void ApplyTestProbeDelay();
