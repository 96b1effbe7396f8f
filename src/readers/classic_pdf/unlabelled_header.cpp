/*
 * Tells the header values apart by shape alone. The text is cut into lines down to the buyer's
 * block, each line into white-space tokens, and a value is set once, by the first token that fits.
 * Within a line the check code goes first and blanks the tokens it uses, so the later tests see
 * only what is left.
 */
#include "readers/classic_pdf/unlabelled_header.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/regex.h"
#include "readers/pdf_text/rule_helpers.h"
#include "util/text.h"

namespace fapiao {

namespace {

// The length is in bytes and only ASCII digits count, so a full-width digit makes the token fail.
bool all_digits(std::string_view token, std::size_t length) {
  return token.size() == length &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The lines above the buyer's block.
std::vector<std::string> header_lines(std::string_view txt_h) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // With <= the empty piece after a final line break still counts as a line; the loop ends once
  // start is size + 1.
  while (start <= txt_h.size()) {
    std::size_t end = txt_h.find('\n', start);
    if (end == std::string_view::npos) end = txt_h.size();
    std::string line(txt_h.substr(start, end - start));
    const std::string compact = remove_spaces(line);
    // Compared without spaces, so a label printed with gaps still ends the header. The line itself
    // is kept with its gaps, which the token split needs.
    if (contains(compact, "名称") || contains(compact, "购买方")) break;
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Four groups of five digits in a row, or twenty digits in one; the tokens
// taken are emptied.
std::string take_check_code(std::vector<std::string>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (all_digits(tokens[i], 20)) return std::exchange(tokens[i], "");
    // The bound keeps the window of four inside the tokens; a line with fewer never reaches
    // all_of.
    if (i + 4 <= tokens.size() &&
        std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                    tokens.begin() + static_cast<std::ptrdiff_t>(i + 4),
                    [](const std::string& t) { return all_digits(t, 5); })) {
      std::string code = tokens[i];
      for (std::size_t k = i + 1; k < i + 4; ++k) code += " " + std::exchange(tokens[k], "");
      tokens[i].clear();
      return code;
    }
  }
  return "";
}

}  // namespace

UnlabelledHeader read_unlabelled_header(std::string_view txt_h) {
  static const Regex date_re("[0-9]{4}\\s*年\\s*[0-9]{1,2}\\s*月\\s*[0-9]{1,2}\\s*日");
  UnlabelledHeader h;
  for (const std::string& line : header_lines(txt_h)) {
    if (h.date.empty())
      if (auto date = date_re.search(line)) h.date = remove_spaces(*date);
    std::vector<std::string> tokens = split_white_space(line);
    if (h.check_code.empty()) h.check_code = take_check_code(tokens);
    for (const std::string& t : tokens) {
      // Order decides between two runs of twelve digits: the first becomes the code and a later
      // one the machine number. After a ten-digit code, the first run of twelve is the machine
      // number.
      if (h.code.empty() && (all_digits(t, 10) || all_digits(t, 12))) {
        h.code = t;
      } else if (h.machine_no.empty() && !h.code.empty() && all_digits(t, 12)) {
        h.machine_no = t;
      } else if (h.number.empty() && all_digits(t, 8)) {
        h.number = t;
      }
    }
  }
  return h;
}

}  // namespace fapiao
