// iconv adapter: the only file that includes <iconv.h>.
#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>

#include "util/error.h"
#include "util/text.h"

namespace fapiao::charset {

namespace {

const char* const kStep = "转换XML字符编码";

// The encoding name comes from the file: it is echoed cut short.
std::string shown_name(const std::string& name) { return shorten(printable(name), 40); }

struct Converter {
  iconv_t cd;
  explicit Converter(const std::string& from) : cd(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

std::string to_utf8(std::string_view bytes, const std::string& from) {
  Converter conv(from);
  if (!conv.valid())
    throw StopError(ErrorKind::unsupported, kStep, "不支持的字符编码 " + shown_name(from));

  std::string out;
  out.resize(bytes.size() * 2 + 16);
  // iconv's interface is not const-correct; it does not write to the input.
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  std::size_t used = 0;
  while (in_left > 0) {
    char* dst = out.data() + used;
    std::size_t out_left = out.size() - used;
    std::size_t r = iconv(conv.cd, &in, &in_left, &dst, &out_left);
    used = out.size() - out_left;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    throw StopError(kStep, "内容不是有效的 " + shown_name(from) + " 编码文本");
  }
  // Ends a stateful encoding's shift sequence, if any.
  out.resize(used + 16);
  char* dst = out.data() + used;
  std::size_t out_left = 16;
  iconv(conv.cd, nullptr, nullptr, &dst, &out_left);
  out.resize(used + 16 - out_left);
  return out;
}

}  // namespace fapiao::charset
