#pragma once

namespace snaplark {

// Hot-key ids, registered without modifier keys.
constexpr int kHotKeyPause = 51657;  // Pause/Break: ends an armed or repeating capture
constexpr int kHotKeyPrint = 51658;  // Print Screen: captures under the pointer

constexpr const char* kMessageCaption = "Snaplark";
constexpr const char* kMultipleModeText =
    "Multiple Capture Mode Enabled\n\nPress Pause/Break Key to finish";
constexpr const char* kPauseKeyBusyText =
    "Multiple Capture Mode cannot start: the Pause/Break key, which ends it, is in use by "
    "another program.\n\nUntick Multiple on the Save Settings page to capture once.";
constexpr const char* kPrintKeyBusyToolTip =
    "The Print Screen key is in use by another program, so captures cannot be triggered by it.";

}  // namespace snaplark
