// Plain numbers as the form prints amounts, prices and quantities.
#pragma once

#include <string_view>

namespace fapiao::digital_pdf {

// -?\d+(\.\d+)? in ASCII digits.
bool is_plain_number(std::u32string_view text);

}  // namespace fapiao::digital_pdf
