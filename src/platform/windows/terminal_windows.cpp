#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <iostream>
#include <streambuf>

#include "platform/terminal.h"
#include "platform/windows/wide.h"

namespace fapiao::terminal {

std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
  }
  for (int i = 1; i < count; ++i) out.push_back(windows::to_utf8(wide[i]));
  LocalFree(wide);
  return out;
}

// Windows has no SIGPIPE, and a stream the program was started without
// stays without a handle, so writing to it fails.
void guard_standard_streams() {}

namespace {

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// The length of the longest prefix of `text` that ends on a whole UTF-8
// character; the rest waits for its continuation bytes.
std::size_t whole_characters(const std::string& text) {
  std::size_t end = text.size();
  for (std::size_t back = 0; back < 4 && back < text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - 1 - back]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    const std::size_t start = text.size() - 1 - back;
    const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 4;
    end = start + length <= text.size() ? text.size() : start;
    break;
  }
  return end;
}

// Writes UTF-8 text to a console as UTF-16 with WriteConsoleW.
class ConsoleOut : public std::streambuf {
 public:
  explicit ConsoleOut(HANDLE h) : h_(h) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      pending_.push_back(static_cast<char>(c));
      if (c == '\n') sync();
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    sync();
    return n;
  }
  int sync() override {
    const std::size_t n = whole_characters(pending_);
    const std::wstring wide = windows::to_wide(std::string_view(pending_).substr(0, n));
    pending_.erase(0, n);
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(h_, wide.data() + done, chunk, &written, nullptr) || written == 0)
        return -1;
      done += written;
    }
    return 0;
  }

 private:
  HANDLE h_;
  std::string pending_;
};

// Reads what is typed on a console (UTF-16, ReadConsoleW) as UTF-8.
class ConsoleIn : public std::streambuf {
 public:
  explicit ConsoleIn(HANDLE h) : h_(h) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    wchar_t buffer[1024];
    DWORD read = 0;
    if (!ReadConsoleW(h_, buffer, 1024, &read, nullptr) || read == 0) return traits_type::eof();
    // A character outside the basic plane may arrive as its high surrogate
    // alone; keep it for the next read.
    std::wstring wide = held_ + std::wstring(buffer, read);
    held_.clear();
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
      held_ = wide.back();
      wide.pop_back();
    }
    text_ = windows::to_utf8(wide);
    // Ctrl+Z at the start of a line ends the input, as it does for narrow reads.
    if (text_.starts_with("\x1a")) return traits_type::eof();
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    if (text_.empty()) return underflow();
    return traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE h_;
  std::wstring held_;
  std::string text_;
};

}  // namespace

struct Utf8Console::Impl {
  std::unique_ptr<ConsoleIn> in;
  std::unique_ptr<ConsoleOut> out, err;
  std::streambuf* old_in = nullptr;
  std::streambuf* old_out = nullptr;
  std::streambuf* old_err = nullptr;
};

Utf8Console::Utf8Console() : impl_(std::make_unique<Impl>()) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (is_console(in)) {
    impl_->in = std::make_unique<ConsoleIn>(in);
    impl_->old_in = std::cin.rdbuf(impl_->in.get());
  }
  if (is_console(out)) {
    impl_->out = std::make_unique<ConsoleOut>(out);
    impl_->old_out = std::cout.rdbuf(impl_->out.get());
  }
  if (is_console(err)) {
    impl_->err = std::make_unique<ConsoleOut>(err);
    impl_->old_err = std::cerr.rdbuf(impl_->err.get());
  }
}

Utf8Console::~Utf8Console() {
  std::cout.flush();
  std::cerr.flush();
  if (impl_->old_in) std::cin.rdbuf(impl_->old_in);
  if (impl_->old_out) std::cout.rdbuf(impl_->old_out);
  if (impl_->old_err) std::cerr.rdbuf(impl_->old_err);
}

}  // namespace fapiao::terminal
#endif
