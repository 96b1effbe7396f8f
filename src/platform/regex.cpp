// The only file that includes PCRE2.
#include "platform/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

// The tool's white space as the inside of a character class.
constexpr std::string_view kWhiteSpaceRanges =
    "\\x{09}-\\x{0D}\\x{1C}-\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
    "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";

// Bounds that keep a pathological line from running for minutes or eating
// memory; real invoice lines stay several orders of magnitude below them.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct CodeDeleter {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  const int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "PCRE2 error " + std::to_string(code)
               : std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

}  // namespace

std::string translate_pattern(std::string_view pattern) {
  std::string out;
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == 's') {
        if (in_class) {
          out += kWhiteSpaceRanges;
        } else {
          out += '[';
          out += kWhiteSpaceRanges;
          out += ']';
        }
        ++i;
        continue;
      }
      if (next == 'u' && i + 5 < pattern.size() && is_hex(pattern[i + 2]) &&
          is_hex(pattern[i + 3]) && is_hex(pattern[i + 4]) && is_hex(pattern[i + 5])) {
        out += "\\x{";
        out += pattern.substr(i + 2, 4);
        out += '}';
        i += 5;
        continue;
      }
      out += c;
      out += next;
      ++i;
      continue;
    }
    if (c == '[' && !in_class)
      in_class = true;
    else if (c == ']' && in_class)
      in_class = false;
    out += c;
  }
  return out;
}

struct Regex::Compiled {
  std::unique_ptr<pcre2_code, CodeDeleter> code;
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> context;
};

Regex::Regex(std::string_view pattern) : pattern_(pattern) {
  const std::string translated = translate_pattern(pattern);
  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> cctx(
      pcre2_compile_context_create(nullptr));
  if (!cctx) throw StopError(ErrorKind::system, "编译正则表达式", "内存不足");
  // Only the line feed ends a line, whatever PCRE2 was built with.
  pcre2_set_newline(cctx.get(), PCRE2_NEWLINE_LF);

  int error = 0;
  PCRE2_SIZE offset = 0;
  auto compiled = std::make_shared<Compiled>();
  compiled->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()),
                                     translated.size(), PCRE2_UTF, &error, &offset, cctx.get()));
  if (!compiled->code) {
    throw StopError(ErrorKind::internal, "编译正则表达式",
                    "表达式“" + pattern_ + "”有误：" + pcre2_message(error));
  }
  // JIT code is one to three orders of magnitude faster on the backtracking
  // that "(.*)" chains do on long lines; without JIT the interpreter runs.
  pcre2_jit_compile(compiled->code.get(), PCRE2_JIT_COMPLETE);
  compiled->context.reset(pcre2_match_context_create(nullptr));
  if (!compiled->context) throw StopError(ErrorKind::system, "编译正则表达式", "内存不足");
  pcre2_set_match_limit(compiled->context.get(), kMatchLimit);
  pcre2_set_depth_limit(compiled->context.get(), kDepthLimit);
  pcre2_set_heap_limit(compiled->context.get(), kHeapLimitKiB);
  compiled_ = std::move(compiled);
}

namespace {

struct Span {
  std::size_t start;
  std::size_t end;
};

// One match attempt from `offset`; no value when there is none.
std::optional<Span> match_at(const pcre2_code* code, pcre2_match_context* context,
                             pcre2_match_data* data, std::string_view subject, std::size_t offset,
                             uint32_t options, const std::string& pattern) {
  fault_point::pass();
  const auto run = [&](uint32_t extra) {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset,
                       options | PCRE2_NO_UTF_CHECK | extra, data, context);
  };
  int rc = run(0);
  // The JIT's machine stack is small; the interpreter keeps its frames on
  // the heap, within the heap limit.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = run(PCRE2_NO_JIT);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT) {
    throw StopError(ErrorKind::limit, "匹配正则表达式",
                    "文本过于复杂，表达式“" + pattern + "”超出了匹配的步数或内存限制");
  }
  if (rc < 0) {
    throw StopError(rc == PCRE2_ERROR_NOMEMORY ? ErrorKind::system : ErrorKind::internal,
                    "匹配正则表达式", "表达式“" + pattern + "”匹配出错：" + pcre2_message(rc));
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  return Span{ov[0], ov[1]};
}

// PCRE2 in UTF mode refuses invalid UTF-8; such bytes are read as U+FFFD,
// as everywhere else in the tool.
std::string_view valid_subject(std::string_view text, std::string& storage) {
  if (is_valid_utf8(text)) return text;
  storage = printable(text);
  return storage;
}

}  // namespace

std::optional<std::string> Regex::search(std::string_view text) const {
  std::string storage;
  const std::string_view subject = valid_subject(text, storage);
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(compiled_->code.get(), nullptr));
  if (!data) throw StopError(ErrorKind::system, "匹配正则表达式", "内存不足");
  const auto span = match_at(compiled_->code.get(), compiled_->context.get(), data.get(), subject,
                             0, 0, pattern_);
  if (!span) return std::nullopt;
  return std::string(subject.substr(span->start, span->end - span->start));
}

std::vector<std::string> Regex::find_all(std::string_view text) const {
  std::string storage;
  const std::string_view subject = valid_subject(text, storage);
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(compiled_->code.get(), nullptr));
  if (!data) throw StopError(ErrorKind::system, "匹配正则表达式", "内存不足");

  std::vector<std::string> matches;
  std::size_t offset = 0;
  uint32_t options = 0;
  while (offset <= subject.size()) {
    const auto span = match_at(compiled_->code.get(), compiled_->context.get(), data.get(), subject,
                               offset, options, pattern_);
    if (!span) {
      if (options == 0) break;
      // No non-empty match right where the empty one was: step one code point.
      options = 0;
      ++offset;
      while (offset < subject.size() &&
             (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
        ++offset;
      continue;
    }
    matches.emplace_back(subject.substr(span->start, span->end - span->start));
    offset = span->end;
    options = span->start == span->end ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
  return matches;
}

}  // namespace fapiao
