// The total in words (价税合计（大写）), handed over beside the fields so
// that the run can check it against the figure. Finding it never stops a
// run: a page without it gives the empty text.
#include "platform/regex.h"
#include "readers/classic_pdf/field_rules.h"
#include "util/text.h"

namespace fapiao {

namespace {

std::string trim_marks(std::string text) {
  for (bool changed = true; changed && !text.empty();) {
    changed = false;
    for (std::string_view mark : {")", "）", ":", "：", "(", "（"}) {
      if (text.starts_with(mark)) {
        text.erase(0, mark.size());
        changed = true;
      }
      if (text.ends_with(mark)) {
        text.erase(text.size() - mark.size());
        changed = true;
      }
    }
  }
  return text;
}

}  // namespace

std::string read_amount_in_words(std::string_view txt) {
  // Usually on the line of the label: "价税合计(大写) ⊗伍拾叁圆肆角 (小写)￥53.40".
  for (const auto& line : split(txt, "\n")) {
    const std::string flat = remove_spaces(line);
    const auto label = flat.find("大写");
    if (label == std::string::npos) continue;
    std::string words = flat.substr(label + std::string_view("大写").size());
    if (const auto figures = words.find("小写"); figures != std::string::npos) words.erase(figures);
    words = trim_marks(std::move(words));
    if (!words.empty()) return words;
  }
  // Elsewhere on the page: the first run of capital numerals that names the yuan.
  static const Regex numerals(
      "[⊗ⓧⓍ×负零壹贰叁肆伍陆柒捌玖拾佰仟万亿]*[零壹贰叁肆伍陆柒捌玖拾]["
      "零壹贰叁肆伍陆柒捌玖拾佰仟万亿]"
      "*"
      "[圆元][零壹贰叁肆伍陆柒捌玖角分整正]*");
  return numerals.search(remove_spaces(txt)).value_or(std::string());
}

}  // namespace fapiao
