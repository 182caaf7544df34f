// The input of both protocols: one queue of whole lines, read from standard
// input as they arrive. The search's input test reads only what poll() says
// has come, so standard input keeps its blocking mode (other processes on
// the same terminal see that flag), and it looks at every line queued, not
// just the first: front ends write several lines at once.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include "engine/engine.h"

namespace orlek {

namespace {

// Each queued line is a flag byte, its text and '\n'; the line still being
// read has its flag byte at `partial`. A byte read may take two places (a
// line end and the next line's flag byte), so reads take half the room.
constexpr size_t QUEUESIZE = 4 * size_t(MAXLINE) + 4096, CHUNK = 65536;
char queue[QUEUESIZE];  // from the start: an empty queue, the first flag byte 0
size_t head, partial, tail = 1;
bool ended;     // the end of input has been read
bool skipping;  // the rest of an over-long line is dropped
int file = -1;  // standard input is a file: 1, not: 0, not yet known: -1
// Where the last look at the queue ended, whether a line before it holds
// the answers after it back, and what the lines before it asked for.
size_t seen;
bool held;
int found;

void forget() {
    seen = head;
    held = false;
    found = 0;
}

void finishline() {
    if (tail > partial + 1 && queue[tail - 1] == '\r') tail--;
    queue[tail++] = '\n';
    partial = tail;
    queue[tail++] = 0;
    skipping = false;
}

// Only the first bytes of an over-long line are kept, for its error reply.
constexpr size_t KEPT = 32;

void append(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; i++) {
        char c = bytes[i];
        if (c == '\n') {
            finishline();
        } else if (!skipping) {
            if (c == 0) queue[partial] |= LINE_NUL;
            if (tail - partial - 1 >= size_t(MAXLINE)) {
                queue[partial] |= LINE_TOOLONG;
                tail = partial + 1 + KEPT;
                skipping = true;
            } else {
                queue[tail++] = c;
            }
        }
    }
}

void compact() {
    if (!head) return;
    memmove(queue, queue + head, tail - head);
    partial -= head;
    tail -= head;
    seen -= std::min(seen, head);
    head = 0;
}

// Reads once what has arrived, or with `wait` waits for it; false when
// nothing could be read now.
bool readmore(bool wait) {
    if (ended) return false;
    if (!wait) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
    }
    if ((QUEUESIZE - tail) / 2 < CHUNK) compact();
    size_t room = std::min((QUEUESIZE - tail) / 2, CHUNK);
    if (room < 1024) return false;  // full: the rest waits in the pipe
    static char chunk[CHUNK];
    ssize_t n = read(STDIN_FILENO, chunk, room);
    if (n < 0 && errno == EINTR) return false;
    if (n <= 0) {
        ended = true;
        if (tail > partial + 1 || skipping) finishline();  // a last line without its end
        return false;
    }
    append(chunk, size_t(n));
    return true;
}

// The end of the line whose flag byte is at `at`.
size_t lineend(size_t at) {
    return size_t(static_cast<char*>(memchr(queue + at + 1, '\n', partial - at - 1)) - queue) + 1;
}

// The start of a line as a string, enough for its word and arguments.
void linestart(size_t at, size_t end, char* text, size_t size) {
    size_t n = std::min(end - at - 1, size - 1);
    memcpy(text, queue + at + 1, n);
    text[n] = 0;
}

}  // namespace

void inputreset() {
    head = partial = 0;
    queue[0] = 0;
    tail = 1;
    ended = skipping = false;
    file = -1;
    forget();
}

// Only a pipe, a socket or a terminal has a writer that may still send
// more; anything else (a file, /dev/null, no input at all) holds all it
// ever will.
bool inputisfile() {
    if (file < 0) {
        struct stat st;
        file = fstat(STDIN_FILENO, &st) != 0 ||
               (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !isatty(STDIN_FILENO));
    }
    return file;
}

bool takeline(char* line, int& flags) {
    while (head == partial) {
        if (ended) return false;
        readmore(true);
    }
    size_t end = lineend(head);
    flags = queue[head];
    memcpy(line, queue + head + 1, end - head - 1);
    line[end - head - 1] = 0;
    head = end;
    forget();
    return true;
}

bool waitinput() {
    return readmore(true);
}

int inputwaiting() {
    while (readmore(false)) {
    }
    if (seen < head) seen = head;
    while (seen < partial) {
        size_t end = lineend(seen);
        char text[256];
        linestart(seen, end, text, sizeof text);
        // A refused line is an xboard line like any other, and waits in UCI.
        int kind = queue[seen] ? (protocol == UCI ? WAITS : PLAYS) : protocol == UCI ? ucikind(text) : xboardkind(text);
        if (kind == ANSWERED && !held && !found) {
            // Answered now, and out of the queue.
            memmove(queue + seen, queue + end, tail - end);
            partial -= end - seen;
            tail -= end - seen;
            protocol == UCI ? ucianswer(text) : xboardanswer(text);
            continue;
        }
        held |= kind == HOLDS;
        if (kind == PLAYS || kind == CANCELS) found |= INPUT_STOPS;
        if (kind == CANCELS) found |= INPUT_CANCELS;
        seen = end;
    }
    return found | (ended ? INPUT_STOPS : 0);
}

const char* shownul(const char* line, char* shown, size_t size) {
    const char* end = static_cast<const char*>(memchr(line, '\n', size_t(MAXLINE) + 1));
    size_t n = 0;
    const char* p = line;
    for (; p < end && n + 6 < size; p++) {
        if (*p) shown[n++] = *p;
        else shown[n++] = '\\', shown[n++] = '0';
    }
    if (p < end) shown[n++] = '.', shown[n++] = '.', shown[n++] = '.';
    shown[n] = 0;
    return shown;
}

bool turncancelled(bool searched) {
    if (inputisfile()) return false;
    return (inputwaiting() & INPUT_CANCELS) || (searched && ended);
}

void takechar() {
    while (head == partial && tail == partial + 1)
        if (!readmore(true) && ended) return;
    size_t at = head < partial ? head : partial, n = 1;
    if (at < partial && queue[at + 1] == '\n') n = 2;  // a line end alone: the whole line
    else at++;
    memmove(queue + at, queue + at + n, tail - at - n);
    if (at < partial) partial -= n;
    tail -= n;
    forget();
}

}  // namespace orlek
