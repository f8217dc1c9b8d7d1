#pragma once
#include <stdexcept>
#include <string>

namespace snaplark {

// One `snaplark` subcommand: its name, its usage lines, and the function that
// runs it. run receives the arguments after the subcommand's name and returns
// the exit code (0 success, 1 failure); it reports a wrong call by throwing
// UsageError and any other failure by throwing an exception whose message the
// dispatcher prints.
struct Subcommand {
  const char* name;
  const char* usage;
  int (*run)(int argc, char** argv);
};

// A command line that does not fit the subcommand's usage (exit code 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The subcommands, each in its own file.
int RunConvertCommand(int argc, char** argv);
int RunListCommand(int argc, char** argv);
int RunMonitorsCommand(int argc, char** argv);
int RunPlaceCommand(int argc, char** argv);

}  // namespace snaplark
