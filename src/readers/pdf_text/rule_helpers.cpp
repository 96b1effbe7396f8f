/*
 * Cuts and checks text for the field rules. One group of functions finds a labelled value by
 * pattern, colon or separator and throws StopError with the caller's step when it is missing; the
 * other trims, filters or classifies text and shows a miss in its result instead. Scans that look
 * at characters beyond ASCII decode to UTF-32 first, so that one index step is one code point, and
 * encode again where they return text. Nothing is kept between calls.
 */
#include "readers/pdf_text/rule_helpers.h"

#include "util/error.h"
#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

std::string must_search(const Regex& re, std::string_view text, const std::string& step,
                        const std::string& label) {
  auto match = re.search(text);
  if (!match) throw StopError(step, "未找到“" + label + "”");
  return std::move(*match);
}

std::string colon_rule(std::string_view match, const std::string& step, const std::string& label) {
  const auto pieces = split(match, ":");
  if (pieces.size() < 2) throw StopError(step, "“" + label + "”所在行中未找到冒号“:”");
  // A second colon ends the value: "a:b:c" gives "b", and "a:" gives the empty text rather than an
  // error.
  return pieces[1];
}

std::string value_before_colon(std::string_view match, std::string_view label_end,
                               const std::string& step, const std::string& label) {
  std::string value = colon_rule(match, step, label);
  if (!is_white_space_only(value)) return value;
  // colon_rule has already thrown for a match without a colon, so this find cannot return npos.
  const std::string_view before = match.substr(0, match.find(':'));
  const std::size_t end = before.find(label_end);
  if (end == std::string_view::npos) return value;
  // With "名称 某公司:" and a label_end of "称" this is " 某公司"; the leading space is not trimmed here.
  const std::string_view rest = before.substr(end + label_end.size());
  return is_white_space_only(rest) ? value : std::string(rest);
}

std::string piece(std::string_view text, std::string_view sep, std::size_t k,
                  const std::string& step, const std::string& what) {
  auto pieces = split(text, sep);
  if (k >= pieces.size()) {
    const std::string sep_name = sep == " " ? "空格" : "“" + std::string(sep) + "”";
    throw StopError(step, what + "“" + printable(text) + "”按" + sep_name + "切分后没有第" +
                              std::to_string(k + 1) + "段");
  }
  return std::move(pieces[k]);
}

std::string before_first_space(std::string_view text) { return split(text, " ").front(); }

namespace {

bool is_ascii_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool is_ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }
bool is_account_char(char32_t c) {
  return is_ascii_letter(c) || (c >= U'0' && c <= U'9') || c == U'-';
}

}  // namespace

std::string name_before_gap(std::string_view text) {
  const auto words = split(text, " ");
  std::u32string name = to_u32(words.front());
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::u32string word = to_u32(words[i]);
    // Two spaces in a row leave an empty piece, so the length test also ends the name at a wider
    // gap: "ABC  某某" gives "ABC".
    if (name.empty() || word.size() < 2) break;
    const char32_t last = name.back();
    const char32_t next = word.front();
    const bool latin_before = is_ascii_letter(last) || last == U'.' || last == U',';
    const bool word_after = is_ascii_letter(next) || is_ideograph(next) || next == U'(';
    // A name goes on after a parenthesised place: 某某服务(中国) 有限公司.
    const bool place_before = (last == U')' || last == U'）') && is_ideograph(next);
    // The last character is looked at afresh after each joined word: "ABC 某某 有限" gives "ABC 某某",
    // because the second space follows an ideograph, not a Latin letter.
    if (!(latin_before && word_after) && !place_before) break;
    name += U' ';
    name += word;
  }
  return to_utf8(name);
}

namespace {

bool is_digit_group(std::u32string_view word) {
  if (word.size() < 3 || word.size() > 6) return false;
  for (char32_t c : word)
    if (c < U'0' || c > U'9') return false;
  return true;
}

}  // namespace

// Walks the line word by word and returns at the first word that completes an account. A word that
// fails is passed over, and the scan goes on with the next one, even if digit groups after it were
// already tried.
std::string bank_and_account(std::string_view text) {
  // Full-width digits are the same account as ASCII ones.
  std::u32string s = to_u32(text);
  for (char32_t& c : s)
    if (c >= U'０' && c <= U'９') c = U'0' + (c - U'０');
  std::size_t start = 0;
  while (start < s.size() && is_white_space(s[start])) ++start;
  bool name_seen = false;
  std::size_t i = start;
  while (i < s.size()) {
    std::size_t end = i;
    while (end < s.size() && !is_white_space(s[end])) ++end;
    // The word s[i, end): its trailing run of account characters.
    std::size_t run = end;
    // The run is collected backwards from the word's end, so a name glued to its account is split:
    // in "某某银行1234567890" the run is the ten digits and the prefix is the name.
    bool digit = false;
    while (run > i && is_account_char(s[run - 1])) {
      digit = digit || (s[run - 1] >= U'0' && s[run - 1] <= U'9');
      --run;
    }
    bool prefix_is_name = true;  // no security-code symbols before the run
    for (std::size_t k = i; k < run; ++k) {
      if (std::u32string_view(U"/+*<>").find(s[k]) != std::u32string_view::npos)
        prefix_is_name = false;
    }
    // An account printed in groups of digits, one space apart.
    std::size_t last = end, length = end - run;
    // Grouped digits, such as "6222 0210 0100 123": lengths 4, 4, 4 and 3 add up to 15, spaces not
    // counted. Joining stops at white space other than a plain space, and a double space leaves an
    // empty word, which is no digit group.
    if (length < 10 && is_digit_group(std::u32string_view(s).substr(run, end - run))) {
      for (std::size_t next = last + 1; next < s.size() && s[next - 1] == U' ';) {
        std::size_t stop = next;
        while (stop < s.size() && !is_white_space(s[stop])) ++stop;
        if (!is_digit_group(std::u32string_view(s).substr(next, stop - next))) break;
        length += stop - next;
        last = stop;
        next = stop + 1;
      }
    }
    // The name may be an earlier word or the part of this word before the run. The digit test
    // keeps a long Latin word from passing as an account.
    if (length >= 10 && digit && prefix_is_name && (name_seen || run > i)) {
      return to_utf8(std::u32string_view(s).substr(start, last - start));
    }
    // Whatever word was passed over counts as the name from here on, even one made of digits.
    if (end > i) name_seen = true;
    i = end;
    while (i < s.size() && is_white_space(s[i])) ++i;
  }
  return "";
}

namespace {

bool is_label_glyph(std::u32string_view glyph) {
  return glyph.size() == 1 &&
         std::u32string_view(U"购买方销售方密码区备注").find(glyph) != std::u32string_view::npos;
}

}  // namespace

std::string without_label_glyphs(std::string_view line) {
  std::u32string s = to_u32(line);
  // One glyph at most goes from each end, and the second test sees the shortened line: "购 买"
  // becomes "买", which is then too short to lose anything more.
  if (s.size() >= 2 && s[1] == U' ' && is_label_glyph(s.substr(0, 1))) s.erase(0, 2);
  if (s.size() >= 2 && s[s.size() - 2] == U' ' && is_label_glyph(s.substr(s.size() - 1)))
    s.erase(s.size() - 2);
  return to_utf8(s);
}

bool looks_like_address(std::string_view value) {
  static constexpr std::u32string_view kPlaceWords = U"省市区县镇乡村路街道巷弄号楼室栋座层厦园";
  // One matching character is enough, so a value with a single digit passes.
  for (char32_t c : to_u32(value))
    if ((c >= U'0' && c <= U'9') || kPlaceWords.find(c) != std::u32string_view::npos) return true;
  return false;
}

std::string remove_all(std::string_view text, std::string_view what) {
  return replace_all(text, what, "");
}

std::vector<std::string> split_white_space(std::string_view text) {
  std::vector<std::string> pieces;
  std::u32string current;
  for (char32_t cp : to_u32(text)) {
    if (is_white_space(cp)) {
      if (!current.empty()) pieces.push_back(to_utf8(current));
      current.clear();
    } else {
      current.push_back(cp);
    }
  }
  if (!current.empty()) pieces.push_back(to_utf8(current));
  return pieces;
}

std::string ascii_letters_and_digits(std::string_view text) {
  std::string out;
  // Working on bytes is enough here: the bytes of a multi-byte UTF-8 character are all above 0x7F
  // and cannot match these ranges.
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

std::string ideographs_and_parens(std::string_view text) {
  std::u32string out;
  // Full-width parentheses are dropped, so the text has to be normalised to ASCII ones beforehand
  // if they are to survive.
  for (char32_t cp : to_u32(text))
    if ((cp >= 0x4E00 && cp <= 0x9FA5) || cp == U'(' || cp == U')') out.push_back(cp);
  return to_utf8(out);
}

double to_number(std::string_view text, const std::string& step) {
  const auto value = parse_number(text);
  if (!value) throw StopError(step, "“" + printable(text) + "”不是数字");
  return *value;
}

std::size_t char_count(std::string_view text) { return cp_count(text); }

}  // namespace fapiao
