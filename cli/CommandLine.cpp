/*
 * Turns the program's arguments into one action and an exit code. RunCommandLine answers the
 * version and help words itself, looks up any other first word in the table of subcommands, and
 * passes the remaining words to the entry's function. RunSubcommand wraps that call, so the
 * exceptions it catches end as a message on standard error and a status of 1 or 2. The same table
 * supplies the names to match and the usage texts to print, so a new entry shows up in both
 * dispatch and help.
 */
#include "cli/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <string>

#include "cli/CaptureCommand.h"
#include "pages/ErrorText.h"
#include "cli/Subcommand.h"
#include "imaging/Exceptions.h"
#include "pages/Version.h"

namespace snaplark {

namespace {

// Every subcommand.
constexpr Subcommand kSubcommands[] = {
    {"capture",
     "snaplark capture desktop [-m|--monitor N|primary|all]\n"
     "                 | window <id> | pointer [window|region|object]\n"
     "                 [-d|--delay SECONDS] [-f|--format bmp|jpg|gif|png] [-o|--output FILE]\n"
     "                 [-c|--clipboard]\n"
     "      take one capture and save it; -o - writes to standard output (PNG\n"
     "      unless -f says otherwise); -c puts it on the clipboard (PNG and BMP),\n"
     "      where it stays after Snaplark ends; without -o or -c,\n"
     "      Snaplark_<date>_<time>.png in the current folder, whose name is\n"
     "      printed; desktop is the primary monitor unless --monitor chooses\n"
     "      another or all of them",
     RunCaptureCommand},
    {"list",
     "snaplark list\n"
     "      list the windows one a line: 0x<id> <left> <top> <width> <height> <title>;\n"
     "      in titles \\ stands for a backslash, \\n, \\r and \\t for line feed,\n"
     "      carriage return and tab, \\xHH for other control characters",
     RunListCommand},
    {"place",
     "snaplark place <id> <left> <top> <width> <height>\n"
     "      move and resize a window (id in 0x hexadecimal or decimal)",
     RunPlaceCommand},
    {"monitors",
     "snaplark monitors\n"
     "      list the monitors one a line: <number> <name> <left> <top> <width> <height>\n"
     "      primary|-",
     RunMonitorsCommand},
    {"convert",
     "snaplark convert INPUT OUTPUT [-f|--format bmp|jpg|gif|png]\n"
     "      read an image and save it as a capture would be saved;\n"
     "      the format comes from -f, else from OUTPUT's extension\n"
     "      (.bmp, .jpg, .jpeg, .gif, .png); INPUT - reads standard input,\n"
     "      OUTPUT - writes to standard output (PNG unless -f says otherwise)",
     RunConvertCommand},
};

// Compares whole names, case included, so "cap" does not find "capture". The result points into
// the static table and stays valid for the whole run; null means that no entry matched.
const Subcommand* FindSubcommand(const char* name) {
  for (const Subcommand& command : kSubcommands)
    if (std::strcmp(command.name, name) == 0) return &command;
  return nullptr;
}

// The caller picks the stream: standard output when help was asked for, standard error after an
// unknown command, so piped output stays free of error text.
void PrintUsage(std::FILE* out) {
  std::fputs(
      "Usage:\n"
      "snaplark\n"
      "      open the Snaplark window\n"
      "snaplark -v|--version\n"
      "      print the version\n"
      "snaplark -h|--help\n"
      "      print this help\n",
      out);
  for (const Subcommand& command : kSubcommands) {
    std::fprintf(out, "%s\n", command.usage);
  }
  std::fputs(
      "Exit status: 0 success, 1 failure (the reason on standard error), 2 wrong usage.\n",
      out);
}

int RunSubcommand(const Subcommand& command, int argc, char** argv) {
  // Help is recognised here only as the first word after the subcommand; further along, "-h"
  // reaches the command's own parsing.
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::printf("Usage: %s\n", command.usage);
    return 0;
  }
  // std::bad_alloc derives from std::exception, so its handler has to stand before the general one
  // to be reached.
  try {
    return command.run(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "snaplark %s: %s\nUsage: %s\n", command.name, error.what(),
                 command.usage);
    // A separate status lets scripts tell a wrongly written command from one that ran and failed.
    return 2;
  } catch (const EFCreateError& error) {
    // The command line adds the system's reason to the window's text.
    const std::string message =
        error.Cause().empty() ? std::string(error.what()) : std::string(error.what()) + ": " + error.Cause();
    std::fprintf(stderr, "%s\n", ErrorBoxText(message).c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s\n", ErrorBoxText("Out of memory").c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", ErrorBoxText(error.what()).c_str());
    return 1;
  }
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // The program's own name counts as one argument, so a value below 2 means that no word was
  // given.
  if (argc < 2) return -1;
  const char* first = argv[1];
  if (std::strcmp(first, "--version") == 0 || std::strcmp(first, "-v") == 0) {
    std::printf("%s%s\n", kVersionPrefix, VersionText);
    return 0;
  }
  if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  const Subcommand* command = FindSubcommand(first);
  if (command == nullptr) {
    std::fprintf(stderr, "snaplark: unknown command '%s'\n", first);
    PrintUsage(stderr);
    return 2;
  }
  // Skips the program name and the subcommand: "snaplark place 0x1 0 0 8 6" has an argc of 7, and
  // the command gets 5 words starting with "0x1".
  return RunSubcommand(*command, argc - 2, argv + 2);
}

}  // namespace snaplark
