#include "controls/widgets/TMultiBaseEdit.h"

#include <QKeyEvent>

namespace snaplark {

TMultiBaseEdit::TMultiBaseEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TMultiBaseEdit::Changed);
  FBase = bDEC;
  SetValue(0);
}

std::int32_t TMultiBaseEdit::Value() const { return TextToValue(text().toStdString(), FBase); }

void TMultiBaseEdit::SetValue(std::int32_t value) {
  setText(QString::fromStdString(ValueToText(value, FBase)));
}

void TMultiBaseEdit::SetBase(TBase base) {
  const std::int32_t value = Value();
  FBase = base;
  SetValue(value);
}

int TMultiBaseEdit::SelectionStart() const {
  return hasSelectedText() ? selectionStart() : cursorPosition();
}

char32_t TMultiBaseEdit::KeyPress(char32_t key) {
  if (OnKeyPress) OnKeyPress(key);
  return IsKeyAccepted(key, FBase, SelectionStart()) ? key : 0;
}

void TMultiBaseEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys that type nothing (arrows, Home, modifiers) are not characters and
  // pass unfiltered. Nor is Delete, although X11 gives it the text 0x7F: it
  // edits, it types no character.
  if (typed.isEmpty() || event->key() == Qt::Key_Delete) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QList<uint> characters = typed.toUcs4();
  if (characters.size() != 1) {
    event->accept();  // composed input of several characters is not a digit
    return;
  }
  const char32_t original = characters.front();
  const char32_t key = KeyPress(original);
  if (key == 0) {
    event->accept();
    return;
  }
  if (key == original) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // An OnKeyPress handler replaced the character: type the replacement.
  const char32_t replacement[] = {key};
  QKeyEvent replaced(event->type(), 0, event->modifiers(), QString::fromUcs4(replacement, 1));
  QLineEdit::keyPressEvent(&replaced);
  event->setAccepted(replaced.isAccepted());
}

void TMultiBaseEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit Entered();
}

}  // namespace snaplark
