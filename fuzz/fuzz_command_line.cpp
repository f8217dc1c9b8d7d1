// The command line on arbitrary arguments (NUL-separated in the input), run
// on the scriptable fake desktop inside a private folder: it returns 0, 1, 2
// or -1 (open the window) and raises nothing. Arguments with a "/" are
// dropped, so files are only ever made in that folder.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

using namespace snaplark;

namespace {

void EmptyFolder(const std::string& folder) {
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
  }
}

const std::string& PrivateFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/snaplark-fuzz-cli-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
    // Standard input gives nothing and standard output goes nowhere.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    static std::string made = pattern;
    std::atexit([] {
      EmptyFolder(made);
      ::rmdir(made.c_str());
    });
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = PrivateFolder();
  std::vector<std::string> arguments{"snaplark"};
  std::string current;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      if (current.find('/') == std::string::npos) arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (arguments.size() > 16) return 0;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int code = RunCommandLine(static_cast<int>(arguments.size()), argv.data());
  if (code != 0 && code != 1 && code != 2 && code != -1) std::abort();
  EmptyFolder(folder);
  return 0;
}
