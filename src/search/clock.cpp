// Wall clock and the zero-timeout readiness test of standard input.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "search/search.h"

namespace orlek {

int64_t nowms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Only bytes that have arrived and not been read count. A regular file is
// always readable, a closed pipe reports POLLHUP, a terminal's end-of-file
// key and /dev/null poll readable with nothing to read: none of them may
// stop a search, or a scripted run would cut every search short.
int inputwaiting() {
    struct stat st;
    if (fstat(STDIN_FILENO, &st) != 0 || S_ISREG(st.st_mode)) return 0;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return 0;
    int pending = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
}

// A regular file holds all its input from the start; a pipe reports POLLHUP
// once its writer has closed it, and a terminal's end-of-file key polls
// readable with nothing to read.
int endofinput() {
    struct stat st;
    if (fstat(STDIN_FILENO, &st) != 0 || S_ISREG(st.st_mode)) return 1;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return 1;
    int pending = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0;
}

}  // namespace orlek
