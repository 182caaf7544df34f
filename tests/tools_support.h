// Engine runs for the tool tests: a scratch working directory with small
// tables and a tests/ folder, and a run of the built engine on a script.
#pragma once
#include <filesystem>
#include <string>

namespace orlektest {

class Workdir {
  public:
    Workdir();
    ~Workdir();
    void write(const std::string& file, const std::string& text) const;
    std::string read(const std::string& file) const;
    bool exists(const std::string& file) const;
    // Feeds the script on a pipe, closes it, returns everything written.
    std::string run(const std::string& input) const;
    std::filesystem::path dir;
};

}  // namespace orlektest
