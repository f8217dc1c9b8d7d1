/*
 * Starts the program under test as a child process, gathers what it prints through a pipe, and
 * decodes the bitmap files it writes so that tests can compare pixels. RunSnaplark blocks until
 * the child's output ends, then hands back exit code and text together. ReadBitmapFile works apart
 * from it: a test passes the path it named on the command line and reads pixels through At only
 * after the function has returned true.
 */
#pragma once
// Runs snaplark.exe (beside the test program) and collects its standard output.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace snaplark::testing {

struct ProcessResult {
  // Keeps this value when the pipe or the process cannot be created, so a test that expects 0 or 1
  // fails instead of passing by accident.
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;
};

inline std::wstring BesideThisProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

inline ProcessResult RunSnaplark(const std::wstring& arguments) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  std::wstring commandLine = L"\"" + BesideThisProgram(L"snaplark.exe") + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Handle
  // inheritance must be on, or the child could not use the pipe end in `startup`.
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
  ::CloseHandle(writeEnd);
  // The parent's write end is closed by now, so ReadFile fails once the child's end is gone and
  // the loop stops. Reading comes before waiting because a child with much output would otherwise
  // block on a full pipe.
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) result.output.append(buffer, got);
    ::WaitForSingleObject(process.hProcess, 60000);
    ::GetExitCodeProcess(process.hProcess, &result.exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  }
  ::CloseHandle(readEnd);
  return result;
}

// A 32-bit BI_RGB bitmap file as Snaplark writes it, read back top row first.
struct BitmapFile {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // B, G, R and the top byte
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

inline bool ReadBitmapFile(const std::wstring& path, BitmapFile& bitmap) {
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const auto read32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  const std::int32_t offset = read32(10);
  bitmap.width = read32(18);
  const std::int32_t height = read32(22);
  bitmap.height = height < 0 ? -height : height;
  if (bytes[28] != 32 || bitmap.width <= 0 ||
      bytes.size() < static_cast<std::size_t>(offset) + static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4)
    return false;
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
  for (int y = 0; y < bitmap.height; ++y) {
    // A positive stored height means bottom row first: with height 3, y = 0 reads file row 2. A
    // negative height means the rows already run from the top.
    const int fileRow = height < 0 ? y : bitmap.height - 1 - y;
    for (int x = 0; x < bitmap.width; ++x)
      bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)] = static_cast<std::uint32_t>(
          read32(static_cast<std::size_t>(offset) + (static_cast<std::size_t>(fileRow) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(x)) * 4));
  }
  return true;
}

}  // namespace snaplark::testing
