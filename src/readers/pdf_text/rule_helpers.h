// The small text steps that the field rules are made of. A rule reads as a
// short sequence of these, and every "not there" becomes a StopError that
// names the rule's step and what was missing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regex.h"

namespace fapiao {

// The leftmost match of `re` in `text`; stops with 未找到“label” when none.
std::string must_search(const Regex& re, std::string_view text, const std::string& step,
                        const std::string& label);

// The colon rule: the text between the first and the second ":" of `match`
// (or to its end). Stops when `match` holds no ":".
std::string colon_rule(std::string_view match, const std::string& step, const std::string& label);

// The colon rule for a name: where nothing follows the colon but text
// stands between the label (ending in `label_end`) and the colon, the colon
// was printed after the value (a re-saved page puts it there in the text's
// order), and that text is the value.
std::string value_before_colon(std::string_view match, std::string_view label_end,
                               const std::string& step, const std::string& label);

// Piece `k` (counted from 0) of `text` cut at every `sep`, empty pieces kept.
// Stops when there are not that many pieces; `what` names the text.
std::string piece(std::string_view text, std::string_view sep, std::size_t k,
                  const std::string& step, const std::string& what);

// The text before the first space (all of it without a space).
std::string before_first_space(std::string_view text);

// A name up to the first space, except that a space after a Latin word
// belongs to the name when a word of two or more letters follows it
// ("Nokia 华信宏物流有限责任公司"). A lone character after the space is the
// label of the form's next zone, and anything else ends the name as well.
std::string name_before_gap(std::string_view text);

// The bank's name and the account as printed after the label: from the first
// character that is not white space to the end of the first word that ends in
// the account (ten or more ASCII letters, digits or "-", a digit among them),
// with a name before it; or groups of three to six digits one space apart,
// ten digits or more together. Full-width digits are read as ASCII ones. The
// empty text when the line holds no such word.
std::string bank_and_account(std::string_view text);

// The line without a glyph of the form's vertical labels (购买方, 销售方,
// 密码区, 备注) standing alone, after or before a space, at its start or end.
std::string without_label_glyphs(std::string_view line);

// Whether a value read where an address or a telephone number may stand
// looks like one: a digit, or a word of a place (省, 市, 路, 号 …). A remark
// printed across the line (纸质打印件不能作为…) is neither.
bool looks_like_address(std::string_view value);

// Removes every occurrence of `what`.
std::string remove_all(std::string_view text, std::string_view what);

// Cuts at runs of white space, dropping empty pieces.
std::vector<std::string> split_white_space(std::string_view text);

// Every ASCII letter and digit of `text`, in order.
std::string ascii_letters_and_digits(std::string_view text);
// The characters of `text` in U+4E00..U+9FA5 or "(" / ")", in order.
std::string ideographs_and_parens(std::string_view text);

// Converts an amount; stops with “text”不是数字 when it does not read as one.
double to_number(std::string_view text, const std::string& step);

// Number of Unicode code points.
std::size_t char_count(std::string_view text);

}  // namespace fapiao
