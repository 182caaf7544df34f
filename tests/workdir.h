// Runs of the built engine for transcript tests: a scratch working directory
// of its own (small tables, an empty book, a tests/ folder), a script read
// from a file, as scripts are, or lines fed on a pipe, and everything the
// engine wrote with its exit status.
#pragma once
#include <sys/resource.h>
#include <filesystem>
#include <string>

namespace orlektest {

// Built with a sanitizer, whose shadow memory needs the address space that
// tests of allocation failures take away.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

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
    // The engine's run on the script `input`, read from a file: its
    // searches run to their end. `memorylimit` (bytes, 0 for none) caps the
    // engine's address space; an engine still running after `ms`
    // milliseconds is killed.
    Transcript transcript(const std::string& input, rlim_t memorylimit = 0, int ms = 120000) const;
    // The output of a run that must end with exit status 0.
    std::string run(const std::string& input) const;
    std::filesystem::path dir;
};

// A run of the engine fed line by line: the test sends input, waits for
// what it expects in the output, and sends the next line.
class Session {
  public:
    // With a `script` file the engine reads that instead of the pipe.
    explicit Session(const Workdir& w, rlim_t memorylimit = 0, const char* script = nullptr);
    ~Session();
    // Writes all of `text`, taking in the engine's output meanwhile so that
    // neither pipe can fill up.
    void send(const std::string& text);
    // Waits up to `ms` milliseconds for `text` to appear in the output at or
    // after `from`; returns where it starts, or npos.
    size_t waitfor(const std::string& text, size_t from = 0, int ms = 20000);
    // Takes in whatever arrives within `ms` milliseconds, or until the
    // engine's output ends.
    void idle(int ms);
    // Closes the input and returns the whole output and the exit status; an
    // engine still running after `ms` milliseconds is killed.
    Transcript finish(int ms = 120000);
    const std::string& out() const { return output; }
    void signal(int sig) const;  // sends the signal to the running engine

  private:
    bool collect(int ms);  // false once the output has ended
    int pid = -1, input = -1, from = -1;
    std::string output;
};

}  // namespace orlektest
