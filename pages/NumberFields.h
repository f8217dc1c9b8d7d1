#pragma once
// The numeric entry fields of a window shell read and written as numbers.
#include <cstdint>

#include "pages/VireoFormView.h"

namespace snaplark {

// The field's number: empty text reads 0; text that is not an integer raises
// EConvertError.
std::int32_t NumberFieldValue(IVireoFormView& view, TNumberField field);

// Writes the number into the field; an unchanged text is left alone, so it
// raises no change.
void SetNumberFieldValue(IVireoFormView& view, TNumberField field, std::int32_t value);

}  // namespace snaplark
