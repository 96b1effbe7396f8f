// The security-code zone ("密码区"): four lines of digits and the symbols
// / + * < > - printed in the upper right of the form. Generators print it
// in three ways, so three strategies are tried in turn.
#include <string>
#include <vector>

#include "platform/regex.h"
#include "readers/classic_pdf/page_parts.h"
#include "util/text.h"

namespace fapiao {
namespace {

// Some layouts (Shenzhen's blockchain invoices) print the zone in full-width
// digits and symbols: the same characters, so the same zone.
bool has_zone_symbol(std::string_view text) {
  if (text.find_first_of("/+*<>-") != std::string_view::npos) return true;
  for (std::string_view wide : {"／", "＋", "＊", "＜", "＞", "－"})
    if (contains(text, wide)) return true;
  return false;
}

// Every occurrence of each candidate, one candidate after the other.
void remove_candidates(std::string& txt, const std::vector<std::string>& candidates) {
  for (const auto& candidate : candidates) txt = replace_all(txt, candidate, "");
}

// The candidates that stand inside the zone's box, when that leaves at least
// `enough` of them; all of them otherwise (no box, or a zone drawn in a way
// the box does not catch).
std::vector<std::string> inside_zone(std::vector<std::string> candidates,
                                     const std::vector<std::string>& zone_lines,
                                     std::size_t enough) {
  if (zone_lines.empty()) return candidates;
  const auto in_zone = [&](std::string_view candidate) {
    const std::string drawn = remove_spaces(candidate);
    if (drawn.empty()) return false;
    for (const auto& line : zone_lines)
      if (contains(remove_spaces(line), drawn)) return true;
    return false;
  };
  std::vector<std::string> inside;
  for (const auto& candidate : candidates) {
    if (in_zone(candidate)) {
      inside.push_back(candidate);
      continue;
    }
    // A candidate that runs from the text left of the zone (a telephone
    // number alone on the buyer's line) into a zone line: from the zone on.
    for (std::size_t space = candidate.find(' '); space != std::string::npos;
         space = candidate.find(' ', space + 1)) {
      const std::string_view rest = std::string_view(candidate).substr(space + 1);
      if (cp_count(remove_spaces(rest)) >= 21 && in_zone(rest)) {
        inside.emplace_back(rest);
        break;
      }
    }
  }
  return inside.size() >= enough ? inside : candidates;
}

}  // namespace

Value take_security_code_zone(std::string& txt, const std::vector<std::string>& zone_lines) {
  static const Regex unspaced("[0-9/+*<>\\-０-９／＋＊＜＞－]{21,28}");
  static const Regex spaced("[ 0-9/+*<>\\-０-９／＋＊＜＞－]{21,60}");
  static const Regex hexadecimal("[0-9a-f ]{21,60}");

  // All three lists come from the text as it was before anything is removed.
  const auto unspaced_candidates = inside_zone(unspaced.find_all(txt), zone_lines, 4);
  const auto spaced_candidates = inside_zone(spaced.find_all(txt), zone_lines, 4);
  const auto hex_candidates = inside_zone(hexadecimal.find_all(txt), zone_lines, 3);

  if (unspaced_candidates.size() > 3) {
    TextList zone(unspaced_candidates.begin(), unspaced_candidates.begin() + 4);
    remove_candidates(txt, zone);
    return zone;
  }
  if (spaced_candidates.size() > 3) {
    TextList retained;
    for (const auto& candidate : spaced_candidates)
      if (has_zone_symbol(candidate)) retained.push_back(candidate);
    if (retained.size() <= 3) return std::string(kZoneFailureMessage);
    remove_candidates(txt, TextList(retained.begin(), retained.begin() + 4));
    return retained;
  }
  if (hex_candidates.size() >= 3) {
    TextList zone(hex_candidates.begin(), hex_candidates.begin() + 3);
    remove_candidates(txt, zone);
    return zone;
  }
  return std::string(kZoneFailureMessage);
}

}  // namespace fapiao
