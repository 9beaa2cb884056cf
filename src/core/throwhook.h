#pragma once
// The call stack at the most recent C++ throw on this thread, so that the crash report can name where an
// exception arose after it has been caught further up.

// Sets *frames to the return addresses (innermost first, frame 0 being the hook) and returns their count.
int lastThrowStack(void* const** frames);
