/*
 * Converts between an edit control's text and a number in the field's current base, and screens
 * typed characters through a window subclass. Attach comes first, because reading and writing use
 * the handle it stores. The subclass keeps a raw pointer to the field, so the field must stay at
 * one address while the edit can still receive typing.
 */
#include "win32/NumericEdit.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "imaging/win32/WideText.h"

namespace snaplark::win32 {

std::string WindowTextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Utf8FromWide(text);
}

void SetWindowTextTo(HWND window, const std::string& text) {
  if (WindowTextOf(window) == text) return;
  ::SetWindowTextW(window, WideFromUtf8(text).c_str());
}

void NumericEdit::Attach(HWND edit) {
  edit_ = edit;
  ::SetWindowSubclass(edit_, &NumericEdit::TypingFilter, 1, reinterpret_cast<DWORD_PTR>(this));
}

std::int32_t NumericEdit::Value() const { return TextToValue(WindowTextOf(edit_), base_); }

void NumericEdit::SetValue(std::int32_t value) { SetWindowTextTo(edit_, ValueToText(value, base_)); }

// The number is read in the old base before base_ changes, then written in the new one. If reading
// raises, the base and the text both stay as they were.
void NumericEdit::SetBase(TBase base) {
  const std::int32_t value = Value();
  base_ = base;
  SetValue(value);
}

LRESULT CALLBACK NumericEdit::TypingFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) {
  if (message == WM_CHAR) {
    auto* field = reinterpret_cast<NumericEdit*>(self);
    // Typing replaces the selection, so its start is where the new character would land.
    DWORD selectionStart = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), 0);
    const auto key = static_cast<char32_t>(wParam);
    // A refused character never reaches the edit.
    if (!IsKeyAccepted(key, field->base_, static_cast<int>(selectionStart))) return 0;
  }
  return ::DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace snaplark::win32
