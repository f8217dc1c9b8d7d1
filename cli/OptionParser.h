#pragma once
#include <map>
#include <span>
#include <string>
#include <vector>

namespace snaplark {

// One option of a subcommand: a short letter and a long name ("-d",
// "--delay"), and, for an option that takes a value, what the value is
// ("a number of seconds"); nullptr for a flag.
struct OptionSpec {
  char shortName;
  const char* longName;
  const char* valueWhat;
};

// A command line taken apart: option values by long name (a flag's value is
// empty; a repeated option keeps its last value) and the other words in order.
struct ParsedOptions {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;

  bool Has(const std::string& longName) const { return values.count(longName) != 0; }
  std::string Value(const std::string& longName) const {
    const auto it = values.find(longName);
    return it == values.end() ? std::string() : it->second;
  }
};

// Reads "-d 5", "--delay 5" and "--delay=5"; "-" alone is a word (standard
// input or output) and "--" ends the options. Raises UsageError for an
// unknown option, a missing or empty value, and a value given to a flag.
ParsedOptions ParseOptions(int argc, char** argv, std::span<const OptionSpec> specs);

}  // namespace snaplark
