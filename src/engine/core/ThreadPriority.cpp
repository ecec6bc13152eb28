#include "engine/core/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// Nice level of background threads: far enough down that a busy frame always wins the core, close
// enough to the top that the work still finishes promptly on an idle one.
constexpr int BACKGROUND_NICE = 10;

} // namespace

void LowerThisThreadPriority() {
#if defined(__linux__)
    // On Linux (and Android) the nice value belongs to each thread; the thread id names just this one.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BACKGROUND_NICE);
#endif
}

} // namespace engine
