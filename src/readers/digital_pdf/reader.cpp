/*
 * Reads a record from one page by finding lines with printed labels and cutting the page between
 * them. The glyphs are grouped into lines, the anchor lines are looked up from the goods heading
 * downwards, and the parties, sums, note and goods are then read from the bands these anchors
 * bound. A missing anchor widens or skips a band and does not end the reading. read_page wraps
 * read_page_steps and turns a stop that is not a run fault into a notice, while direct callers of
 * read_page_steps get the exception itself.
 */
#include "readers/digital_pdf/reader.h"

#include <algorithm>

#include "readers/digital_pdf/fields.h"
#include "readers/digital_pdf/title.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao::digital_pdf {

namespace {

bool starts_with(const TextLine& line, std::u32string_view what) {
  return line.text.compare(0, what.size(), what) == 0;
}

// Matches only at the start of a line, since a plain search for 合计 would also hit 价税合计.
std::size_t first_line_starting(const std::vector<TextLine>& lines, std::u32string_view what,
                                std::size_t first) {
  for (std::size_t i = first; i < lines.size(); ++i)
    if (starts_with(lines[i], what)) return i;
  return npos;
}

std::size_t after(std::size_t index) { return index == npos ? 0 : index + 1; }

// The note: right of its 备注 label, between the 价税合计 line and the 开票人
// line. A vertical label is passed by its 备, one written across by its 注.
std::vector<TextLine> note_lines(const std::vector<Glyph>& glyphs, double top, double bottom) {
  std::vector<Glyph> band;
  for (const Glyph& g : glyphs)
    if (g.middle() > top && g.middle() < bottom) band.push_back(g);
  // Grouped without white space, so a gap printed between 备 and 注 does not hide that they are
  // neighbours.
  const std::vector<TextLine> lines = make_lines(band);
  double label_x1 = kNowhere, label_x0 = kNowhere;
  for (const TextLine& line : lines) {
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      // The leftmost 备 wins, which keeps the same character inside the note's own text from being
      // taken for the label.
      if (line.glyphs[i].text != U"备" || line.glyphs[i].x0 >= label_x0) continue;
      label_x0 = line.glyphs[i].x0;
      label_x1 = line.glyphs[i].x1;
      if (i + 1 < line.glyphs.size() && line.glyphs[i + 1].text == U"注")
        label_x1 = line.glyphs[i + 1].x1;
    }
  }
  if (label_x1 == kNowhere) return {};
  std::vector<Glyph> note;
  // Filters the band again, not the lines above, because the band still has the white space the
  // note keeps. With the label ending at x 40, glyphs from x 41 on are note text.
  for (const Glyph& g : band)
    if (g.x0 >= label_x1 + 1) note.push_back(g);
  return make_lines(note, true);
}

}  // namespace

bool has_digital_title(const page::Page& page) {
  return is_digital_title(page_title(form_glyphs(page)));
}

bool accepts(const readers::Source& source) {
  return source.page.has_value() && has_digital_title(*source.page);
}

// Call only after accepts() has returned true: the page is dereferenced unchecked.
RecordMap read(const readers::Source& source) { return read_page(*source.page); }

RecordMap read_page(const page::Page& page) {
  try {
    return read_page_steps(page).record;
  } catch (const StopError& e) {
    // A page that holds more than any invoice (the goods-line cap) fails
    // like any page this reader cannot read: in its row, not as a stop.
    if (e.is_run_fault()) throw;
    // A fresh record: fields read before the exception are dropped, and the notice explains why.
    RecordMap record;
    record.notice(NoticeKind::digital_failed, keys::headline, "数电票解析失败：" + e.detail());
    return record;
  }
}

Reading read_page_steps(const page::Page& page) {
  Reading r;
  const std::vector<Glyph> glyphs = form_glyphs(page);
  r.lines = make_lines(glyphs);
  r.title = page_title(glyphs);
  const std::vector<TextLine>& lines = r.lines;
  RecordMap& record = r.record;

  // Without a number the headline gets the notice in place of the title, but the other fields are
  // still read.
  const std::string number = invoice_number(lines);
  if (number.empty()) {
    record.notice(NoticeKind::digital_failed, keys::headline, std::string(kNoNumberMessage));
  } else {
    record[keys::headline] = r.title;
  }
  record[keys::InvoiceNo] = number;
  record[keys::IssueDate] = issue_date(lines);

  r.heading = first_line_with(lines, U"项目名称");
  r.total = first_line_starting(lines, U"合计", after(r.heading));
  r.amount_line = first_line_with(lines, U"价税合计", after(r.heading));
  r.clerk_line = first_line_with(lines, U"开票人", after(r.amount_line));

  // The party block ends at the goods heading, or at the next anchor below.
  double block_bottom = kNowhere;
  // The order matters: the first anchor found in this list sets the limit. With none, the block
  // has no lower limit.
  for (std::size_t anchor : {r.heading, r.total, r.amount_line}) {
    if (anchor != npos) {
      block_bottom = lines[anchor].top;
      break;
    }
  }
  r.parties = read_parties(lines, glyphs, block_bottom);
  if (r.parties.buyer) {
    record[keys::BuyerName] = r.parties.buyer->name;
    record[keys::BuyerTaxID] = r.parties.buyer->tax_id;
  }
  if (r.parties.seller) {
    record[keys::SellerName] = r.parties.seller->name;
    record[keys::SellerTaxID] = r.parties.seller->tax_id;
  }

  if (r.total != npos) {
    const Sums sums = total_line_sums(lines[r.total]);
    record[keys::TaxExclusiveTotalAmount] = sums.without_tax;
    record[keys::TaxTotalAmount] = sums.tax;
  }
  if (r.amount_line != npos) {
    // Starts at the 价税合计 line, so a 小写 further up is ignored while a figure set on a later line is
    // still found.
    const std::vector<TextLine> rest(lines.begin() + static_cast<std::ptrdiff_t>(r.amount_line),
                                     lines.end());
    record[keys::TaxInclusiveTotalAmount] = amount_in_figures(rest);
  }

  if (r.clerk_line != npos) record[keys::InvoiceClerk] = clerk_on(lines[r.clerk_line]);
  if (r.amount_line != npos) {
    // Without a 开票人 line the note's band is open downwards.
    const double bottom = r.clerk_line == npos ? kNowhere : lines[r.clerk_line].top;
    r.note_lines = note_lines(glyphs, lines[r.amount_line].bottom, bottom);
  }
  const std::string note = note_text(r.note_lines);
  record[keys::Note] = note;
  read_note_fields(note, record);

  GoodsList goods;
  if (r.heading != npos) {
    r.columns = heading_columns(lines[r.heading]);
    // Without a 合计 line on this page the rows run down to 价税合计.
    const std::size_t end = std::min({r.total, r.amount_line, lines.size()});
    const std::vector<TextLine> rows(lines.begin() + static_cast<std::ptrdiff_t>(r.heading) + 1,
                                     lines.begin() + static_cast<std::ptrdiff_t>(end));
    goods = goods_lines(rows, r.columns);
  }
  record[keys::GoodsInfos] = std::move(goods);
  return r;
}

}  // namespace fapiao::digital_pdf
