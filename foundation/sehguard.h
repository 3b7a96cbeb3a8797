// A structured-exception frame around one call: an exception that the call
// raises and does not handle itself (an access violation while it reads a
// damaged resource, say) ends the call instead of the process.
#ifndef FOUNDATION_SEHGUARD_H
#define FOUNDATION_SEHGUARD_H

// Runs body(context) under the frame. True when it returned; false when an
// exception escaped it, the call then abandoned where it was (nothing it
// allocated is freed, no destructor below this frame runs).
bool RunGuarded(void (*body)(void* context), void* context);

#endif
