/*
 * Reads and writes number fields as decimal text; the write compares texts, not numbers, so
 * another spelling of the same number is replaced.
 */
#include "pages/NumberFields.h"

#include "controls/MultiBaseConversions.h"

namespace snaplark {

std::int32_t NumberFieldValue(IVireoFormView& view, TNumberField field) {
  return TextToValue(view.NumberFieldText(field), bDEC);
}

void SetNumberFieldValue(IVireoFormView& view, TNumberField field, std::int32_t value) {
  const std::string text = ValueToText(value, bDEC);
  if (view.NumberFieldText(field) != text) view.SetNumberFieldText(field, text);
}

}  // namespace snaplark
