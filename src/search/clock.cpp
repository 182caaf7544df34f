// The wall clock of the search.
#include <time.h>
#include "search/search.h"

namespace orlek {

int64_t nowms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace orlek
