#include "workdir.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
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

std::string Workdir::read(const std::string& file) const {
    std::ifstream in(dir / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Workdir::exists(const std::string& file) const { return fs::exists(dir / file); }

Transcript Workdir::transcript(const std::string& input, rlim_t memorylimit) const {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return {"pipe failed", -1};
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str())) _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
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
    // The scripts are far smaller than a pipe's buffer, so writing them
    // whole before reading cannot block.
    EXPECT_EQ(::write(in[1], input.data(), input.size()), ssize_t(input.size()));
    close(in[1]);
    Transcript result{"", -1};
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string Workdir::run(const std::string& input) const {
    Transcript t = transcript(input);
    EXPECT_EQ(t.status, 0) << t.out;
    return t.out;
}

}  // namespace orlektest
