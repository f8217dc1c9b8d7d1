#pragma once
#include <QLineEdit>
#include <cstdint>
#include <functional>

#include "controls/MultiBaseConversions.h"

namespace snaplark {

// A single-line field holding one signed 32-bit integer written in decimal,
// hexadecimal or binary. Typing lets through only the characters of the base;
// the value always lives in the text.
class TMultiBaseEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TMultiBaseEdit(QWidget* parent = nullptr);

  // Converts the current text; decimal text that is not an integer raises
  // EConvertError.
  std::int32_t Value() const;
  // Rewrites the text in the current base; OnChange fires only when the text
  // differs.
  void SetValue(std::int32_t value);

  TBase Base() const { return FBase; }
  // Keeps the number and rewrites it in the new base.
  void SetBase(TBase base);

  // Sees every typed character first and may replace it (0 drops it).
  std::function<void(char32_t& key)> OnKeyPress;

 signals:
  // The text changed (typed or set from code): OnChange.
  void Changed();
  // The field received the focus: OnEnter.
  void Entered();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The typing filter for one character; returns the character to pass on, 0 for none.
  char32_t KeyPress(char32_t key);
  int SelectionStart() const;

  TBase FBase = bDEC;
};

}  // namespace snaplark
