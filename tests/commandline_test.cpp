// The engine's own command line: --help, --version and bench answer without
// starting the engine; anything else is refused as the launcher refuses it.
// Each case runs in a folder without settings.ini, where a started engine
// would say "Cannot open settings.ini" and end with status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "workdir.h"

namespace {

struct Outcome {
    std::string out, err;
    int status;
};

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// The outputs are a few lines, well within a pipe's buffer: the child never
// blocks on a full pipe while the parent waits for it.
Outcome runwith(const orlektest::Workdir& w, std::vector<const char*> args) {
    int out[2], err[2];
    if (pipe(out) || pipe(err)) ADD_FAILURE() << "pipe failed";
    args.insert(args.begin(), ORLEK_BINARY);
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int none = open("/dev/null", O_RDONLY);
        if (chdir(w.dir.c_str()) || none < 0) _exit(127);
        dup2(none, 0), dup2(out[1], 1), dup2(err[1], 2);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        execv(ORLEK_BINARY, const_cast<char**>(args.data()));
        _exit(127);
    }
    close(out[1]), close(err[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {drain(out[0]), drain(err[0]), WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

TEST(CommandLine, HelpAndVersionAnswerAnythingElseIsRefused) {
    const std::string usage = "Usage: orlek [--help | --version | bench]\n";
    const std::string refusal = "orlek: takes no arguments but --help, --version and bench (see orlek --help)\n";
    struct Case {
        std::vector<const char*> args;
        int status;
        std::string out, err;  // out: the start of standard output
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "Orlek 091007 QV\n", ""},
        {{"--hash"}, 2, "", refusal},
        {{"help"}, 2, "", refusal},
        {{""}, 2, "", refusal},
        {{"--help", "--version"}, 2, "", refusal},
        {{"--version", "x"}, 2, "", refusal},
        {{"bench", "8"}, 2, "", refusal},
    };
    for (const Case& c : cases) {
        orlektest::Workdir w(nullptr);
        Outcome r = runwith(w, c.args);
        std::string label = c.args[0];
        if (c.args.size() > 1) label += std::string(" ") + c.args[1];
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.out << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << label;
        if (c.status) {
            EXPECT_EQ(r.out, "") << label;
        }
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_FALSE(w.exists("blunders.epd")) << label << ": the engine was started";
    }
}

TEST(CommandLine, UsageTellsTheWorkingFolderAndTheCommands) {
    orlektest::Workdir w(nullptr);
    Outcome r = runwith(w, {"--help"});
    for (const char* text : {"chess engine", "folder it is started in", "settings.ini", "obook.txt",
                             "blunders.epd", "Type \"help\"", "orlek bench"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << " missing from\n" << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

// The benchmark needs no files and writes none; its last two lines are
// the ones engine testers read, the total being the sum of the positions'.
TEST(CommandLine, BenchEndsWithTheTotalAndTheSpeed) {
    orlektest::Workdir w(nullptr);
    Outcome r = runwith(w, {"bench"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 14u) << r.out;
    unsigned long long sum = 0, total = 0, nps = 0;
    for (size_t i = 0; i < 12; i++) {
        int index = 0;
        unsigned long long nodes = 0;
        EXPECT_EQ(sscanf(all[i].c_str(), "%d %llu", &index, &nodes), 2) << all[i];
        EXPECT_EQ(index, int(i) + 1) << all[i];
        sum += nodes;
    }
    EXPECT_EQ(sscanf(all[12].c_str(), "Nodes searched: %llu", &total), 1) << all[12];
    EXPECT_EQ(sscanf(all[13].c_str(), "Nodes/second: %llu", &nps), 1) << all[13];
    EXPECT_EQ(total, sum);
    EXPECT_GT(nps, 0u);
    EXPECT_FALSE(w.exists("blunders.epd"));
}

}  // namespace
