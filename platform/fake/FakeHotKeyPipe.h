#pragma once

namespace snaplark {

// A real pipe whose read end becomes readable when the fake desktop delivers
// a hot-key press, as the X11 connection does. Only the bytes written here are
// ever read back, so draining never blocks.
class FakeHotKeyPipe {
 public:
  FakeHotKeyPipe();
  ~FakeHotKeyPipe();
  FakeHotKeyPipe(const FakeHotKeyPipe&) = delete;
  FakeHotKeyPipe& operator=(const FakeHotKeyPipe&) = delete;

  // -1 when the pipe could not be made.
  int ReadDescriptor() const { return fds_[0]; }
  // Makes the read end readable.
  void Signal();
  // Reads back every byte Signal wrote; the read end is quiet again.
  void Drain();

 private:
  int fds_[2] = {-1, -1};
  int unread_ = 0;
};

}  // namespace snaplark
