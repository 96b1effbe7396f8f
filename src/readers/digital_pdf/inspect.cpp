/*
 * Prints what the digital rules found on a page as readable text. The page is read once through
 * read_page_steps, and the pieces of that Reading are then printed from the text lines down to the
 * note. The positions shown are therefore the ones the record was built from, not a second
 * calculation.
 */
#include "readers/digital_pdf/inspect.h"

#include <cstdio>

#include "readers/digital_pdf/reader.h"
#include "readers/show.h"

namespace fapiao::digital_pdf {

namespace {

// Two decimals are plenty to tell lines and regions apart.
std::string number(double v) {
  if (v == kNowhere) return "∞";
  if (v == -kNowhere) return "-∞";
  // A value too long for the buffer is cut by snprintf at 63 characters, not written past its end.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Each line needs at least one glyph, because front() supplies its left edge.
void print_lines(const std::vector<TextLine>& lines, std::ostream& out, const char* indent) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    out << indent << "[" << i << "] " << number(line.top) << "–" << number(line.bottom) << " x "
        << number(line.glyphs.front().x0) << ": " << line_text(line) << "\n";
  }
}

void print_party(const char* label, const std::optional<Party>& party, std::ostream& out) {
  out << label << "：";
  if (!party) {
    out << "（未找到）\n";
    return;
  }
  const auto& r = party->region;
  out << "x " << number(r.x0) << "–" << number(r.x1) << "，上沿 " << number(r.top) << "–"
      << number(r.bottom) << "\n";
  print_lines(party->lines, out, "  ");
}

// The index counts from zero, so it matches the bracketed number that print_lines gives the same
// entry of r.lines; party and note lists have their own numbering.
void print_anchor(const char* label, std::size_t index, std::ostream& out) {
  out << label << "："
      << (index == npos ? std::string("（未找到）") : "第" + std::to_string(index) + "行") << "\n";
}

}  // namespace

void print_digital_steps(const page::Page& page, std::ostream& out) {
  const Reading r = read_page_steps(page);
  out << "== 数电票：文本行（上沿–下沿，单位pt，自页面顶部量起）==\n";
  print_lines(r.lines, out, "");
  out << "== 数电票：标题（最大字号的文字）==\n" << r.title << "\n";
  out << "== 数电票：购买方与销售方区域 ==\n";
  print_party("购买方", r.parties.buyer, out);
  print_party("销售方", r.parties.seller, out);
  out << "== 数电票：货物栏 ==\n";
  print_anchor("表头（项目名称）", r.heading, out);
  print_anchor("合计", r.total, out);
  print_anchor("价税合计", r.amount_line, out);
  print_anchor("开票人", r.clerk_line, out);
  for (const auto& c : r.columns)
    out << c.key << "：x " << number(c.x0) << "–" << number(c.x1) << "\n";
  out << "== 数电票：备注行 ==\n";
  print_lines(r.note_lines, out, "");
}

// Needs source.page to hold a page, as it is dereferenced without a check.
bool inspect(const readers::Source& source, const readers::Shown& out) {
  return readers::show_step(out.steps, [&] { print_digital_steps(*source.page, out.steps); });
}

}  // namespace fapiao::digital_pdf
