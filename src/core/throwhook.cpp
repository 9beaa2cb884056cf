// Interposes the C++ runtime's throw function: records the stack, then throws as usual.

#include "core/throwhook.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>

namespace {
constexpr int kMaxFrames = 64;
thread_local void* throwFrames[kMaxFrames];
thread_local int throwFrameCount = 0;
}  // namespace

int lastThrowStack(void* const** frames) {
    *frames = throwFrames;
    return throwFrameCount;
}

extern "C" {
using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
    static const CxaThrow original = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    throwFrameCount = backtrace(throwFrames, kMaxFrames);
    original(object, type, destructor);
    std::abort();  // the original never returns
}
}
