/*
 * Shows session messages as opaque white toasts through the shared toast queue.
 */
#include "app/session/state/session_state.h"

#include "foundation/toasts.h"

void SessionToast(const std::string& text) { PushToast(text, ToastColour{1.0f, 1.0f, 1.0f, 1.0f}); }
