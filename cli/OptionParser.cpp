/*
 * Sorts a subcommand's words into option values and positional words, guided by the table of
 * options it is given. ParseOptions walks the words once and stores each option under its long
 * name, so both spellings reach the same entry.
 */
#include "cli/OptionParser.h"

#include "cli/Subcommand.h"

namespace snaplark {

namespace {

const OptionSpec* FindLong(std::span<const OptionSpec> specs, const std::string& name) {
  for (const OptionSpec& spec : specs)
    if (name == spec.longName) return &spec;
  return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char letter) {
  for (const OptionSpec& spec : specs)
    if (spec.shortName == letter) return &spec;
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv, std::span<const OptionSpec> specs) {
  ParsedOptions parsed;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // A negative number such as "-5" counts as an option here unless "--" came before it.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::string written = argument;  // the option as the user wrote it, for messages
    bool haveInlineValue = false;
    std::string inlineValue;
    if (argument[1] == '-') {
      const auto equals = argument.find('=');
      // Without an '=' equals is npos and the whole word is kept; "--delay=5" gives "--delay".
      written = argument.substr(0, equals);
      spec = FindLong(specs, written.substr(2));
      if (equals != std::string::npos) {
        haveInlineValue = true;
        inlineValue = argument.substr(equals + 1);
      }
    } else if (argument.size() == 2) {
      // Only two-character words get here, so a joined form such as "-d5" stays unknown.
      spec = FindShort(specs, argument[1]);
    }
    if (spec == nullptr) throw UsageError("unknown option '" + argument + "'");
    if (spec->valueWhat == nullptr) {
      if (haveInlineValue) throw UsageError(written + " takes no value");
      parsed.values[spec->longName] = std::string();
      continue;
    }
    std::string value;
    if (haveInlineValue) {
      value = inlineValue;
    } else {
      if (i + 1 >= argc) throw UsageError(written + " needs " + spec->valueWhat);
      // The next word is taken even if it starts with '-', which lets "-o -" work; advancing i
      // keeps it from being parsed again.
      value = argv[++i];
    }
    if (value.empty()) throw UsageError(written + " needs " + spec->valueWhat);
    parsed.values[spec->longName] = value;
  }
  return parsed;
}

}  // namespace snaplark
