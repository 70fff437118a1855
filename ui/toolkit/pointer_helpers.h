#pragma once
// The reset of the active text field, for screens that change under it.

// Clears an active text field and releases the text-edit buffer, so that a
// screen that resets itself keeps no stale edit. Nothing without a context.
void DropImGuiActiveItem();
