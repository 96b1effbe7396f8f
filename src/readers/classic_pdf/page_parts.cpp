#include "readers/classic_pdf/page_parts.h"

#include "readers/pdf_text/page_text.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {

bool passes_gate(std::string_view txt) {
  // The ordinary and the special invoice share one form; only the title differs.
  const std::string compact = remove_spaces(txt);
  return contains(compact, "电子普通发票") || contains(compact, "电子专用发票");
}

bool prints_classic_form(std::string_view txt) {
  const std::string compact = remove_spaces(txt);
  const auto count = [&](std::string_view label) {
    std::size_t n = 0;
    for (std::size_t at = compact.find(label); at != std::string::npos;
         at = compact.find(label, at + label.size()))
      ++n;
    return n;
  };
  // 开户行及账号 is the classic form's alone: a fully digital one prints none.
  return count("纳税人识别号") >= 2 && count("开户行及账号") >= 2 && count("价税合计") >= 1 &&
         count("开票人") >= 1;
}

CutText cut_at_total(std::string_view txt) {
  auto pieces = split(txt, "价税合计");
  if (pieces.size() < 2) throw StopError("切分发票文本", "页面文字中未找到“价税合计”");
  return {std::move(pieces[0]), std::move(pieces[1])};
}

namespace {

// Where `line` ends with the characters of `note` (white space aside) and a
// space stands right before them: the position of that space; npos otherwise.
std::size_t note_suffix_start(const std::u32string& line, const std::u32string& note) {
  std::size_t i = line.size();
  std::size_t k = note.size();
  while (k > 0) {
    while (i > 0 && is_white_space(line[i - 1])) --i;
    while (k > 0 && is_white_space(note[k - 1])) --k;
    if (k == 0) break;
    if (i == 0 || line[i - 1] != note[k - 1]) return std::u32string::npos;
    --i;
    --k;
  }
  if (i == 0 || line[i - 1] != U' ') return std::u32string::npos;
  return i - 1;
}

}  // namespace

std::string without_note_text(std::string_view txt_t, const std::vector<std::string>& note_lines) {
  std::vector<std::u32string> notes;
  for (const std::string& note : note_lines) {
    // The page text is normalised; the note's characters are as drawn.
    if (!is_white_space_only(note)) notes.push_back(to_u32(normalise_page_text(note)));
  }
  if (notes.empty()) return std::string(txt_t);
  std::string out;
  bool first = true;
  for (const std::string& line : split(txt_t, "\n")) {
    std::u32string text = to_u32(line);
    for (const std::u32string& note : notes) {
      const std::size_t start = note_suffix_start(text, note);
      if (start != std::u32string::npos) {
        text.erase(start);
        break;
      }
    }
    if (!first) out += "\n";
    first = false;
    out += to_utf8(text);
  }
  return out;
}

}  // namespace fapiao
