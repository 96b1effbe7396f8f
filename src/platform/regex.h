// Regular expressions over Unicode code points, on PCRE2.
//
// Patterns are written the way the field rules state them:
//   "."  matches any code point but the line feed;
//   "\s" is the tool's white space (util/text.h is_white_space), line feed
//        included, also inside a class;
//   "\uXXXX" is the code point U+XXXX, also inside a class.
// Repetitions are greedy unless written lazy. Only whole matches are used.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fapiao {

class Regex {
 public:
  // Compiles once. A pattern that does not compile is a programming error and
  // throws StopError (internal) naming the pattern.
  explicit Regex(std::string_view pattern);

  // The leftmost match, or no value.
  std::optional<std::string> search(std::string_view text) const;
  // Every non-overlapping match, left to right. After an empty match the
  // search goes on one code point further, so it always ends.
  std::vector<std::string> find_all(std::string_view text) const;

  const std::string& pattern() const { return pattern_; }

 private:
  struct Compiled;
  std::string pattern_;
  std::shared_ptr<const Compiled> compiled_;
};

// The pattern text that PCRE2 compiles for `pattern` (exposed for tests).
std::string translate_pattern(std::string_view pattern);

}  // namespace fapiao
