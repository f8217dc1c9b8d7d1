// snaplark.exe: the command line on Windows, and the window without arguments. Arguments arrive as UTF-16 and
// are UTF-8 inside; standard output is binary, so "-o -" writes the picture's
// bytes unchanged and the listings end their lines as on Linux.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/WindowModule.h"
#include "imaging/win32/WideText.h"

int wmain(int argc, wchar_t** argv) {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(snaplark::win32::Utf8FromWide(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  const int code = snaplark::RunCommandLine(argc, pointers.data());
  if (code >= 0) return code;
  // Without arguments: the window.
  return snaplark::RunWindowFromModule(argc, pointers.data());
}
