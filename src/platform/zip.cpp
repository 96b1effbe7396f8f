// libzip adapter: the only file that includes <zip.h>.
#include "platform/zip.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs.h"
#include "util/error.h"
#include "util/large_input.h"

namespace fapiao::zip {

namespace {

// Opens a zip archive from a path or from bytes in memory and reads single members out as strings.
// Both open functions end by handing libzip's handle to a heap-allocated Impl, which the Archive
// owns and the member functions borrow. Failures become StopError under this one step label,
// except that a member which is absent or cannot be opened yields no value.
const char* const kStep = "读取OFD文件";

// Uses zip_discard, not zip_close: nothing is ever written back, and discarding has no result to
// check.
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct SourceFreer {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
// Owns the message storage inside a zip_error_t. text() returns a std::string copy because
// zip_error_fini frees that storage; a copied holder would free it twice.
struct ErrorHolder {
  zip_error_t error;
  ErrorHolder() { zip_error_init(&error); }
  explicit ErrorHolder(int code) { zip_error_init_with_code(&error, code); }
  ~ErrorHolder() { zip_error_fini(&error); }
  ErrorHolder(const ErrorHolder&) = delete;
  ErrorHolder& operator=(const ErrorHolder&) = delete;
  std::string text() { return zip_error_strerror(&error); }
  int code() { return zip_error_code_zip(&error); }
};

// libzip's own memory running out is the machine's failure; any other code
// is the archive's (a file that cannot be opened is that file's fault too).
ErrorKind kind_of(int code) {
  return code == ZIP_ER_MEMORY ? ErrorKind::system : ErrorKind::format;
}

[[noreturn]] void throw_open_error(int code) {
  ErrorHolder err(code);
  switch (code) {
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
      throw StopError(kStep, "无法打开或读取文件（" + err.text() + "）");
    default:
      throw StopError(kind_of(code), kStep, "文件不是有效的OFD（zip）压缩包（" + err.text() + "）");
  }
}

// Errors that mean "this member cannot be opened" rather than "the data is damaged".
bool is_unopenable(int code) {
  return code == ZIP_ER_NOENT || code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD ||
         code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_COMPNOTSUPP;
}

// A whole number of MiB is shown as such: 67108864 gives "64 MiB", while 1500000 stays in bytes.
std::string size_limit_text(std::size_t cap) {
  if (cap % (std::size_t{1} << 20) == 0) return std::to_string(cap >> 20) + " MiB";
  return std::to_string(cap) + " 字节";
}

std::size_t name_hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

// The hashes of the names that more than one member carries (usually none).
// Of two members with one name, libzip finds the first; another tool may
// read the second, so such a name is never read as if it were one member.
std::vector<std::size_t> repeated_name_hashes(zip_t* z) {
  const zip_int64_t count = zip_get_num_entries(z, 0);
  std::vector<std::size_t> hashes;
  hashes.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
      hashes.push_back(name_hash(name));
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::size_t> repeated;
  for (std::size_t i = 1; i < hashes.size(); ++i)
    if (hashes[i] == hashes[i - 1] && (repeated.empty() || repeated.back() != hashes[i]))
      repeated.push_back(hashes[i]);
  return repeated;
}

// How many members carry exactly `name` (a scan of every entry: only asked
// when the name's hash is repeated).
std::size_t members_named(zip_t* z, const std::string& name) {
  const zip_int64_t count = zip_get_num_entries(z, 0);
  std::size_t found = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    found += entry != nullptr && name == entry;
  }
  return found;
}

}  // namespace

struct Archive::Impl {
  std::string memory;  // backing bytes of an in-memory archive; must outlive `archive`
  std::unique_ptr<zip_t, ArchiveCloser> archive;
  std::vector<std::size_t> repeated;  // sorted, see repeated_name_hashes
};

Archive::Archive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

Archive Archive::open_file(const std::string& path) {
  // Opening a FIFO or device would block or read forever; an invoice is a regular file.
  std::error_code ec;
  auto status = std::filesystem::status(fs::to_path(path), ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw StopError(kStep, "不是普通文件，无法作为OFD读取");
  // libzip takes an empty file for an empty archive; it is no archive at all.
  if (!ec && std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(fs::to_path(path), ec) == 0 && !ec)
    throw StopError(kStep, "文件为空，不是有效的OFD（zip）压缩包");
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (z == nullptr) throw_open_error(code);
  auto impl = std::make_unique<Impl>();
  impl->archive.reset(z);
  impl->repeated = repeated_name_hashes(z);
  return Archive(std::move(impl));
}

Archive Archive::open_memory(std::string bytes) {
  if (bytes.empty()) throw StopError(kStep, "数据为空，不是有效的OFD（zip）压缩包");
  auto impl = std::make_unique<Impl>();
  impl->memory = std::move(bytes);
  ErrorHolder err;
  std::unique_ptr<zip_source_t, SourceFreer> source(
      zip_source_buffer_create(impl->memory.data(), impl->memory.size(), 0, &err.error));
  if (!source) throw StopError(ErrorKind::system, kStep, "无法读取OFD数据（" + err.text() + "）");
  zip_t* z = zip_open_from_source(source.get(), ZIP_RDONLY, &err.error);
  if (z == nullptr) throw_open_error(err.code());
  source.release();  // now owned by the archive
  impl->archive.reset(z);
  impl->repeated = repeated_name_hashes(z);
  return Archive(std::move(impl));
}

bool Archive::has_member(const std::string& name) const {
  // Raw matching compares the stored name bytes without any charset conversion.
  return zip_name_locate(impl_->archive.get(), name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::optional<std::string> Archive::read_member(const std::string& name, std::size_t cap) const {
  zip_t* z = impl_->archive.get();
  zip_int64_t index = zip_name_locate(z, name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  if (std::binary_search(impl_->repeated.begin(), impl_->repeated.end(), name_hash(name))) {
    const std::size_t count = members_named(z, name);
    if (count > 1)
      throw StopError(kStep, "压缩包中有 " + std::to_string(count) + " 个名为 " + name +
                                 " 的成员，无法确定应读取哪一个");
  }

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_SIZE) && st.size > cap)
    throw StopError(ErrorKind::limit, kStep,
                    "压缩包成员 " + name + " 解压后超过 " + size_limit_text(cap) + " 的上限");

  std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0));
  if (!file) {
    zip_error_t* err = zip_get_error(z);
    if (is_unopenable(zip_error_code_zip(err))) return std::nullopt;
    throw StopError(kind_of(zip_error_code_zip(err)), kStep,
                    "压缩包成员 " + name + " 已损坏（" + zip_error_strerror(err) + "）");
  }

  // The declared size may lie; the cap is enforced on what actually comes out.
  std::string data;
  std::size_t counted = 0;  // bytes counted as held (large_input)
  if (st.valid & ZIP_STAT_SIZE) {
    counted = static_cast<std::size_t>(st.size);
    large_input::hold(counted);
    data.reserve(counted);
  }
  char buffer[65536];
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      zip_error_t* err = zip_file_get_error(file.get());
      std::string why = zip_error_code_zip(err) == ZIP_ER_CRC ? std::string("校验和不符")
                                                              : zip_error_strerror(err);
      throw StopError(kind_of(zip_error_code_zip(err)), kStep,
                      "压缩包成员 " + name + " 的数据已损坏（" + why + "）");
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > cap)
      throw StopError(ErrorKind::limit, kStep,
                      "压缩包成员 " + name + " 解压后超过 " + size_limit_text(cap) + " 的上限");
    if (data.size() + static_cast<std::size_t>(n) > counted) {
      large_input::hold(data.size() + static_cast<std::size_t>(n) - counted);
      counted = data.size() + static_cast<std::size_t>(n);
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

}  // namespace fapiao::zip
