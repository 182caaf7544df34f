// Runs of the built engine for transcript tests: a scratch working directory
// of its own (small tables, an empty book, a tests/ folder), a script fed on a
// pipe and closed, and everything the engine wrote with its exit status.
#pragma once
#include <sys/resource.h>
#include <filesystem>
#include <string>

namespace orlektest {

struct Transcript {
    std::string out;
    int status;
};

class Workdir {
  public:
    // `settings` is the text of settings.ini, nullptr for no file at all.
    explicit Workdir(const char* settings = "hashsize=1 ehashsize=1\n");
    ~Workdir();
    void write(const std::string& file, const std::string& text) const;
    std::string read(const std::string& file) const;
    bool exists(const std::string& file) const;
    // `memorylimit` (bytes, 0 for none) caps the engine's address space.
    Transcript transcript(const std::string& input, rlim_t memorylimit = 0) const;
    // The output of a run that must end with exit status 0.
    std::string run(const std::string& input) const;
    std::filesystem::path dir;
};

}  // namespace orlektest
