// The fake desktop's global hot keys.
#include <algorithm>

#include "platform/fake/FakePlatform.h"

namespace snaplark {

namespace {

const char* KeyName(HotKey key) { return key == HotKey::Pause ? "Pause" : "PrintScreen"; }

}  // namespace

bool FakePlatform::IsRegistered(HotKey key) const {
  return std::any_of(registered_.begin(), registered_.end(),
                     [&](const auto& entry) { return entry.second == key; });
}

// Queues ids rather than keys. RegisterHotKey lets a key belong to one id at a time, so a press
// adds at most one entry.
bool FakePlatform::QueuePress(HotKey key) {
  bool queued = false;
  for (const auto& [id, registered] : registered_) {
    if (registered == key) {
      presses_.push_back(id);
      queued = true;
    }
  }
  return queued;
}

void FakePlatform::PressKey(HotKey key) {
  if (QueuePress(key)) pipe_.Signal();
}

void FakePlatform::PressQuietly(HotKey key) { QueuePress(key); }

bool FakePlatform::RegisterHotKey(int id, HotKey key) {
  Record("register " + std::to_string(id) + " " + KeyName(key));
  // The id's old key goes before the new one is checked, so a refused call leaves the id with
  // none: id 7 on Pause, refused PrintScreen, ends up without either.
  registered_.erase(id);
  if (heldElsewhere_[key] || IsRegistered(key)) return false;
  registered_[id] = key;
  return true;
}

void FakePlatform::UnregisterHotKey(int id) {
  Record("unregister " + std::to_string(id));
  // Presses already queued for the id stay until TakeHotKeyPresses hands them over.
  registered_.erase(id);
}

std::vector<int> FakePlatform::TakeHotKeyPresses() {
  pipe_.Drain();
  std::vector<int> out;
  out.swap(presses_);
  return out;
}

}  // namespace snaplark
