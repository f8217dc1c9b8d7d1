#pragma once

namespace snaplark {

// Temporary files that a save is writing, removed when SIGINT, SIGTERM or
// SIGHUP ends the process before the save is done. The handlers are put in
// only for signals that still have their default action, so a program's own
// handlers stay in charge. SIGKILL cannot be caught, so a file it interrupts
// stays behind (hidden, named .NAME.XXXXXX.tmp beside its target).
//
// Returns a slot to pass to ForgetPendingTemporaryFile, or -1 when the name
// could not be remembered (too long, or too many saves at once).
int RememberPendingTemporaryFile(const char* path) noexcept;
void ForgetPendingTemporaryFile(int slot) noexcept;

}  // namespace snaplark
