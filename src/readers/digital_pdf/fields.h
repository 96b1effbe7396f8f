// The single fields of a fully digital invoice, each from the text around its
// printed label. A label that is not there leaves its field empty.
#pragma once

#include <string>
#include <vector>

#include "readers/digital_pdf/text_lines.h"
#include "record/record.h"

namespace fapiao::digital_pdf {

// 发票号码 and its 20 digits.
std::string invoice_number(const std::vector<TextLine>& lines);
// 开票日期 as printed: YYYY年M月D日.
std::string issue_date(const std::vector<TextLine>& lines);

// The sums of the 合计 line: the first ¥ amount is the total without tax, the
// last of two or more the tax total (*** when tax-exempt). Plain numbers only.
struct Sums {
  std::string without_tax, tax;
};
Sums total_line_sums(const TextLine& total_line);

// The amount after （小写） on the first line that holds one.
std::string amount_in_figures(const std::vector<TextLine>& lines);

// The name after 开票人 on the line.
std::string clerk_on(const TextLine& line);

// The note's lines joined, each with its white space runs made one space.
std::string note_text(const std::vector<TextLine>& note_lines);

// From a note in the platform's wording: 收款人 and 复核人, and the address /
// bank pairs ("购买方地址:…; 电话:…;"). Sets the record's fields it finds.
void read_note_fields(const std::string& note, RecordMap& record);

}  // namespace fapiao::digital_pdf
