#pragma once
// Runs the velzor program as an operator would: options and a script in, standard output,
// standard error and the exit status out.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace velzor::test {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command line that sends standard output and standard error to the files out and
// err of dir: what they hold and the exit status.
inline ProgramRun runInShell(const std::string& command, const std::filesystem::path& dir) {
  const int raw = std::system(command.c_str());
  return {readWholeFile((dir / "out").string()), readWholeFile((dir / "err").string()),
          WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

// Writes the script to a temporary file and runs `velzor --script=FILE options...` in dir.
inline ProgramRun runVelzor(const std::string& script, const std::vector<std::string>& options,
                            const std::string& dir = "") {
  const TemporaryDirectory scratch("velzor-script");
  const std::string files = scratch.path.string();
  std::ofstream(files + "/script", std::ios::binary) << script;
  std::string command;
  if (!dir.empty()) command += "cd '" + dir + "' && ";
  command += std::string("'") + VELZOR_BINARY + "' --script='" + files + "/script'";
  for (const auto& option : options) command += " '" + option + "'";
  command += " </dev/null >'" + files + "/out' 2>'" + files + "/err'";
  return runInShell(command, scratch.path);
}

// The rows of a {screen} dump in a script's output (dump 0 the first, row 1 first).
inline std::vector<std::string> screenRows(const std::string& out, int dump = 0) {
  std::vector<std::string> rows;
  std::istringstream lines(out);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line == "----") {
      if (seen++ == dump) return rows;
      rows.clear();
      continue;
    }
    rows.push_back(line);
  }
  return {};
}

}  // namespace velzor::test
