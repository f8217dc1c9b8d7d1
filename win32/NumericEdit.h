#pragma once
// TMultiBaseEdit on Windows: a subclassed EDIT that lets through only the
// characters its base accepts when typed, and converts between its text and
// its value. Text set from code or pasted is not filtered.
#include <windows.h>

#include <cstdint>

#include "controls/MultiBaseConversions.h"

namespace snaplark::win32 {

class NumericEdit {
 public:
  NumericEdit() = default;
  // Takes over the edit's typing; the edit keeps its own window procedure
  // for everything else.
  void Attach(HWND edit);
  HWND Handle() const { return edit_; }

  // The text read in the base; may raise EConvertError in decimal.
  std::int32_t Value() const;
  // Rewrites the text (the edit's EN_CHANGE follows when it differs).
  void SetValue(std::int32_t value);
  TBase Base() const { return base_; }
  void SetBase(TBase base);

 private:
  static LRESULT CALLBACK TypingFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
  HWND edit_ = nullptr;
  TBase base_ = bDEC;
};

// A window's text as UTF-8, and set from UTF-8 (unchanged text is left alone).
std::string WindowTextOf(HWND window);
void SetWindowTextTo(HWND window, const std::string& text);

}  // namespace snaplark::win32
