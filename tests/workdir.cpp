/*
 * Runs the engine as a child process with its standard output on a pipe and its input on another
 * pipe or from a script file. A Workdir gives the directory the child starts in; its transcript()
 * wraps one Session around a script file, and run() adds the check of the exit status. In a
 * Session, collect() does all the reading: it appends to `output` and sets `from` to -1 at the
 * end, and waiting, sending and finishing build on it.
 */
#include "workdir.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace orlektest {

namespace fs = std::filesystem;

Workdir::Workdir(const char* settings) {
    char templ[] = "/tmp/orlek-run-XXXXXX";
    dir = mkdtemp(templ);
    fs::create_directory(dir / "tests");
    write("obook.txt", "");  // an empty book: the engine plays without one, silently
    if (settings) write("settings.ini", settings);
}

Workdir::~Workdir() { fs::remove_all(dir); }

void Workdir::write(const std::string& file, const std::string& text) const {
    std::ofstream(dir / file) << text;
}

// A file that can't be opened reads as an empty string; exists() tells it from an empty one.
std::string Workdir::read(const std::string& file) const {
    std::ifstream in(dir / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Workdir::exists(const std::string& file) const { return fs::exists(dir / file); }

Transcript Workdir::transcript(const std::string& input, rlim_t memorylimit, int ms) const {
    fs::path script = dir;
    script += ".in";  // beside the working directory, not in it
    // The temporary stream closes with this statement, so the script is fully on disk before the
    // engine opens it.
    std::ofstream(script) << input;
    Session session(*this, memorylimit, script.c_str());
    Transcript t = session.finish(ms);
    fs::remove(script);
    return t;
}

Session::Session(const Workdir& w, rlim_t memorylimit, const char* script) {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    // An engine that ends before taking all its input (a refused start-up)
    // must fail the write, not kill the test; the engine itself keeps the
    // default action.
    std::signal(SIGPIPE, SIG_IGN);
    pid = fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec, so it is reset here.
        std::signal(SIGPIPE, SIG_DFL);
        if (chdir(w.dir.c_str())) _exit(127);
        int file = script ? open(script, O_RDONLY) : -1;
        if (script && file < 0) _exit(127);
        dup2(script ? file : in[0], 0);
        dup2(out[1], 1);
        // If the child kept in[1], its own copy of the write end would keep it from ever seeing
        // the end of its input.
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        if (memorylimit) {
            rlimit limit{memorylimit, memorylimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execl(ORLEK_BINARY, ORLEK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    from = out[0];
}

Session::~Session() {
    if (pid > 0) finish(0);
}

bool Session::collect(int ms) {
    if (from < 0) return false;
    pollfd p{from, POLLIN, 0};
    // A timeout is not the end of the output, so it returns true.
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[4096];
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0) {
        close(from);
        from = -1;
        return false;
    }
    output.append(buffer, size_t(n));
    return true;
}

void Session::send(const std::string& text) {
    size_t done = 0;
    while (input >= 0 && done < text.size()) {
        pollfd p[2] = {{input, POLLOUT, 0}, {from, POLLIN, 0}};
        if (poll(p, from >= 0 ? 2 : 1, 20000) <= 0) {
            ADD_FAILURE() << "the engine takes no input";
            return;
        }
        if (p[1].revents) collect(0);
        if (!(p[0].revents & POLLOUT)) continue;
        ssize_t n = ::write(input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EPIPE) return;  // the engine has ended: its output and status tell
        if (n <= 0) {
            ADD_FAILURE() << "writing to the engine failed";
            return;
        }
        done += size_t(n);
    }
}

// Searches all output gathered so far first, so text that came before the call counts too.
size_t Session::waitfor(const std::string& text, size_t at, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        size_t found = output.find(text, at);
        if (found != std::string::npos) return found;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !collect(int(left.count()))) return output.find(text, at);
    }
}

void Session::idle(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Recomputed on each pass, so output trickling in can't extend the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !collect(int(left.count()))) return;
    }
}


Transcript Session::finish(int ms) {
    if (input >= 0) close(input);
    input = -1;
    idle(ms);
    // Still open means no end of output was seen in time; what the killed engine left in the pipe
    // is drained before reaping.
    if (from >= 0) {
        kill(pid, SIGKILL);
        while (collect(1000)) {
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // Death by signal maps above 128: a timeout's SIGKILL (9) gives 137.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

void Session::signal(int sig) const {
    // After finish() pid is -1, which kill() would take as every process it may signal.
    if (pid > 0) kill(pid, sig);
}

std::string Workdir::run(const std::string& input) const {
    Transcript t = transcript(input);
    EXPECT_EQ(t.status, 0) << t.out;
    return t.out;
}

}  // namespace orlektest
