// "help" as a person at a terminal or a front end's engine console sees it:
// the reply arrives while the input stays open, and fits an 80-column screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include "workdir.h"

namespace {

// Starts the engine in `dir`, sends `input` and keeps the pipe open; returns
// what it wrote until `last` ended a line, or until 10 s passed in silence.
std::string replyuntil(const std::string& dir, const std::string& input, const std::string& last) {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str())) _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        execl(ORLEK_BINARY, ORLEK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    std::string text;
    pollfd p{out[0], POLLIN, 0};
    while (text.find(last + "\n") == std::string::npos && poll(&p, 1, 10000) == 1) {
        char buffer[4096];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    close(in[1]);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

TEST(Help, AnsweredAtOnceInLinesThatFitATerminal) {
    orlektest::Workdir w;
    const std::string last = "  uci                 switch to the UCI protocol for the rest of the run";
    const std::string text = replyuntil(w.dir, "xboard\nhelp\n", last);
    ASSERT_NE(text.find(last), std::string::npos) << "no flushed help:\n" << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace
