/*
 * Finds a digital invoice's title by bringing each text object into one normal form and comparing
 * it with the two known titles. The first match wins, and it is returned in that normal form, not
 * as printed.
 */
#include "readers/digital_ofd/title.h"

#include "readers/digital_fields/fields.h"
#include "util/radical_fold.h"
#include "util/text.h"

namespace fapiao::digital_ofd {

namespace {

// Without white space, ASCII parentheses (a re-saved title) made full-width.
std::string without_white_space(std::string_view text) {
  std::string out;
  for (char32_t cp : to_u32(text)) {
    if (is_white_space(cp)) continue;
    // The known titles use full-width parentheses, so "电子发票 (普通发票)" matches only after this
    // change.
    if (cp == U'(') cp = U'（';
    if (cp == U')') cp = U'）';
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace

std::optional<std::string> find_title(const std::vector<const ofd_layout::Content*>& contents) {
  for (const ofd_layout::Content* content : contents)
    for (const auto& object : content->texts) {
      const std::string text = fold_radicals(without_white_space(object.text));
      // The whole object must equal a title; one that holds further text does not count.
      if (text == digital_fields::kOrdinaryTitle || text == digital_fields::kSpecialTitle)
        return text;
    }
  return std::nullopt;
}

std::optional<std::string> title_of(const ofd_layout::OfdDocument& doc) {
  return find_title(doc.contents());
}

}  // namespace fapiao::digital_ofd
