/*
 * Gives hot-key presses a real descriptor to wait on, over thin wrappers that hide the Windows and
 * POSIX pipe calls. Signal writes one byte and Drain reads back as many as were counted.
 */
#include "platform/fake/FakeHotKeyPipe.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace snaplark {

namespace {

#ifdef _WIN32
bool MakePipe(int fds[2]) { return ::_pipe(fds, 256, _O_BINARY) == 0; }
bool WriteByte(int fd) {
  const char byte = 1;
  return ::_write(fd, &byte, 1) == 1;
}
bool ReadByte(int fd) {
  char byte = 0;
  return ::_read(fd, &byte, 1) == 1;
}
void Close(int fd) { ::_close(fd); }
#else
bool MakePipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  // Close-on-exec keeps child processes from inheriting either end.
  for (int i = 0; i < 2; ++i) ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
  return true;
}
bool WriteByte(int fd) {
  const char byte = 1;
  return ::write(fd, &byte, 1) == 1;
}
bool ReadByte(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}
void Close(int fd) { ::close(fd); }
#endif

}  // namespace

FakeHotKeyPipe::FakeHotKeyPipe() {
  if (!MakePipe(fds_)) fds_[0] = fds_[1] = -1;
}

FakeHotKeyPipe::~FakeHotKeyPipe() {
  for (const int fd : fds_) {
    if (fd >= 0) Close(fd);
  }
}

void FakeHotKeyPipe::Signal() {
  // Counted only once the byte is written, so Drain cannot wait for a byte that never arrived.
  if (fds_[1] >= 0 && WriteByte(fds_[1])) ++unread_;
}

void FakeHotKeyPipe::Drain() {
  while (unread_ > 0 && ReadByte(fds_[0])) --unread_;
}

}  // namespace snaplark
