// The public face of the .xls layer: opening, cell access, writable copies
// and saving.
#ifdef _WIN32
#include "platform/windows/save.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/free_name.h"
#include "platform/fs.h"
#include "platform/xls.h"
#include "platform/xls/book.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

constexpr const char* kWriteStep = "写入Excel单元格";
// Texts this long wait in a temporary file for the save (a goods cell of a
// few lines); shorter ones, most cells, stay in memory.
constexpr std::size_t kSpooledUnits = 256;
constexpr const char* kSaveStep = "保存Excel文件";
// No template or report comes near this; a larger file is refused before
// it is read into memory.
constexpr std::uintmax_t kMaxFileSize = 256u << 20;

Bytes read_file(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(fs::to_path(path), ec);
  if (ec) throw StopError(kReadStep, "文件不存在或无法读取");
  if (size > kMaxFileSize) throw StopError(ErrorKind::limit, kReadStep, "文件过大，不是Excel模板");
  std::ifstream in(fs::to_path(path), std::ios::binary);
  Bytes data(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
    throw StopError(kReadStep, "文件无法读取");
  return data;
}

std::size_t find_workbook_stream(const CfbEntry& root) {
  for (std::size_t i = 0; i < root.children.size(); ++i) {
    const auto& child = root.children[i];
    if (child.storage) continue;
    std::string lower = child.name;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "workbook") return i;
    if (lower == "book")
      throw StopError(ErrorKind::unsupported, kReadStep,
                      "是 Excel 5.0/95 格式的工作簿，需要 Excel 97-2003 格式");
  }
  damaged("没有 Workbook 数据流");
}

// What writes a file's bytes to the ByteOut it is given.
using FileBytes = std::function<void(const ByteOut&)>;

#ifdef _WIN32
std::string write_new_file(const NameList& names, const FileBytes& bytes) {
  return windows::save_new_file(names, bytes, kSaveStep);
}
#else
// Temporary files of an unfinished save are named after this prefix; a later
// save removes those older than a minute (only where unnamed files are not
// available, see below).
constexpr const char* kTempPrefix = ".fapiao-save.";
constexpr auto kStaleAfter = std::chrono::minutes(1);

[[noreturn]] void save_failed(const std::string& what, int err, const std::string& path) {
  throw StopError(ErrorKind::system, kSaveStep, what + "（" + fs::error_text(err) + "）：" + path);
}

void write_all(int fd, const FileBytes& bytes) {
  bytes([fd](ByteView piece) {
    std::size_t done = 0;
    while (done < piece.size()) {
      const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
      done += static_cast<std::size_t>(n);
    }
  });
  // On disk before it takes the report's name: a crash right after must not
  // leave an empty or partial workbook under that name. (File systems that
  // cannot sync say so with EINVAL; nothing to wait for.)
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
    throw std::system_error(errno, std::generic_category());
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

using fs::move_to_free_name;
using fs::not_offered;
using fs::take_first_free;
using fs::Taken;

[[noreturn]] void refuse(const Taken& taken) {
  if (taken.err == EEXIST)
    throw StopError(ErrorKind::system, kSaveStep, "同名文件已存在，不会覆盖它：" + taken.name);
  save_failed("无法以该文件名保存", taken.err, taken.name);
}

std::string first_name(const NameList& names) { return names(0); }

#ifdef O_TMPFILE
// Linux: the workbook is written into an unnamed file of the folder, which
// gets its name only when complete. A run killed before that leaves nothing.
// No value when the file system offers no unnamed files or cannot link one.
std::optional<std::string> write_unnamed(const std::filesystem::path& dir, const NameList& names,
                                         const FileBytes& bytes) {
  Fd file{::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)};
  if (file.fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
    save_failed("无法在目标文件夹中建立临时文件", errno, first_name(names));
  }
  try {
    write_all(file.fd, bytes);
  } catch (const std::system_error& e) {
    save_failed("写入临时文件失败", e.code().value(), first_name(names));
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  // linkat never replaces: an existing name fails with EEXIST.
  const Taken taken = take_first_free(names, [&](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
  });
  if (taken.err == 0) return taken.name;
  if (not_offered(taken.err)) return std::nullopt;
  refuse(taken);
}
#endif

// Temporaries of saves that were killed, older than a minute (a save in
// progress is younger).
void remove_stale_temporaries(const std::filesystem::path& dir) {
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0 || name.size() != std::strlen(kTempPrefix) + 6) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    const auto written = it->last_write_time(ignored);
    if (!ignored && now - written > kStaleAfter) std::filesystem::remove(it->path(), ignored);
  }
}

// Elsewhere: a named temporary file beside the target, moved to its final
// name when complete (never replacing one).
std::string write_named(const std::filesystem::path& dir, const NameList& names,
                        const FileBytes& bytes) {
  remove_stale_temporaries(dir);
  std::string tmp = (dir / (std::string(kTempPrefix) + "XXXXXX")).string();
  Fd file{::mkstemp(tmp.data())};
  if (file.fd < 0) save_failed("无法在目标文件夹中建立临时文件", errno, first_name(names));
  // Removed on every way out but a rename, which took the name away.
  struct Remove {
    const std::string& name;
    bool moved = false;
    ~Remove() {
      if (!moved) ::unlink(name.c_str());
    }
  } remove{tmp};
  // mkstemp creates the file readable by its owner only; a report is an
  // ordinary document.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file.fd, 0666 & ~mask);
  try {
    write_all(file.fd, bytes);
  } catch (const std::system_error& e) {
    save_failed("写入临时文件失败", e.code().value(), first_name(names));
  }
  if (::close(file.fd) != 0) {
    file.fd = -1;
    save_failed("写入临时文件失败", errno, first_name(names));
  }
  file.fd = -1;
  const Taken taken = move_to_free_name(tmp, names);
  if (taken.err != 0) refuse(taken);
  remove.moved = true;
  return taken.name;
}

// Writes `bytes` under the first name of `names` that is free when the file
// is complete: the whole file appears at once, or nothing does.
std::string write_new_file(const NameList& names, const FileBytes& bytes) {
  const std::filesystem::path target(first_name(names));
  const auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
#ifdef O_TMPFILE
  if (auto name = write_unnamed(dir, names, bytes)) return *name;
#endif
  return write_named(dir, names, bytes);
}
#endif

Cell to_cell(const BookData& book, const StoredCell& stored) {
  Cell cell;
  cell.kind = stored.kind;
  cell.xf = stored.xf;
  cell.number = stored.number;
  cell.text =
      stored.sst ? from_utf16(entry_text(book.sst[*stored.sst], book.spool.get())) : stored.text();
  return cell;
}

}  // namespace

// ---- Workbook --------------------------------------------------------------

Workbook::Workbook(std::unique_ptr<BookData> data) : data_(std::move(data)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const std::string& path) {
  try {
    const Bytes file = read_file(path);
    auto book = std::make_unique<BookData>();
    book->container = read_compound_file(file);
    book->workbook_entry = find_workbook_stream(book->container);
    parse_workbook_stream(book->container.children[book->workbook_entry].data, *book);
    return Workbook(std::move(book));
  } catch (const StopError& e) {
    // The path goes into the description: the error's file is the invoice
    // file being read, which a clerk would move out of the folder.
    throw StopError(e.kind(), e.step(), e.detail() + "：" + path, e.file());
  }
}

Workbook Workbook::copy() const { return Workbook(std::make_unique<BookData>(*data_)); }

std::optional<Sheet> Workbook::sheet(std::string_view name) {
  for (std::size_t i = 0; i < data_->sheets.size(); ++i) {
    const auto& entry = data_->sheets[i];
    if (entry.name == name && data_->substreams[entry.substream].type == 0x0010)
      return Sheet(*data_, i);
  }
  return std::nullopt;
}

void Workbook::save(const std::string& path) const {
  save_new([&](unsigned n) { return n == 0 ? path : std::string(); });
}

std::string Workbook::save_new(const NameList& names) const {
  const CfbEntry& root = data_->container;
  // An untouched workbook is saved exactly as it was read.
  if (!data_->changed)
    return write_new_file(names, [&](const ByteOut& out) { write_compound_file(root, out); });
  // A changed one is laid out as it is written: a report of many rows is
  // never held whole (its cells and strings are, until then).
  const WorkbookStream stream(*data_);
  const LaterStream later{stream.size(), [&](const ByteOut& out) { stream.write(out); }};
  return write_new_file(names, [&](const ByteOut& out) {
    write_compound_file(root, out, &root.children[data_->workbook_entry], &later);
  });
}

// ---- Sheet -----------------------------------------------------------------

namespace {

SheetData& sheet_data(BookData& book, std::size_t index) {
  return book.substreams[book.sheets[index].substream];
}

void check_position(std::uint32_t row, std::uint32_t col) {
  if (row >= kMaxRows || col >= kMaxCols)
    throw StopError(ErrorKind::limit, kWriteStep,
                    "单元格位置超出 Excel 工作表范围（最多 65536 行、256 列）");
}

// The cell stored at (row, col), or null when that row or cell does not exist.
const StoredCell* find_stored(BookData& book, std::size_t index, std::uint32_t row,
                              std::uint32_t col) {
  if (row >= kMaxRows || col >= kMaxCols) return nullptr;
  const auto& rows = sheet_data(book, index).rows;
  const auto r = rows.find(static_cast<std::uint16_t>(row));
  if (r == rows.end()) return nullptr;
  return r->second.cells.find(static_cast<std::uint16_t>(col));
}

void check_xf(const BookData& book, std::uint16_t xf) {
  if (xf >= book.xf_count)
    throw StopError(ErrorKind::internal, kWriteStep,
                    "单元格格式编号 " + std::to_string(xf) + " 在工作簿中不存在");
}

}  // namespace

std::string Sheet::name() const { return book_->sheets[index_].name; }

std::uint32_t Sheet::row_count() const {
  const auto& rows = sheet_data(*book_, index_).rows;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (!it->second.cells.empty()) return static_cast<std::uint32_t>(it->first) + 1;
  return 0;
}

std::uint32_t Sheet::col_count() const {
  std::uint32_t n = 0;
  for (const auto& [r, row] : sheet_data(*book_, index_).rows)
    if (!row.cells.empty()) n = std::max<std::uint32_t>(n, row.cells.back().first + 1u);
  return n;
}

std::optional<Cell> Sheet::cell(std::uint32_t row, std::uint32_t col) const {
  const StoredCell* stored = find_stored(*book_, index_, row, col);
  if (!stored) return std::nullopt;
  return to_cell(*book_, *stored);
}

std::optional<std::uint16_t> Sheet::xf(std::uint32_t row, std::uint32_t col) const {
  const StoredCell* stored = find_stored(*book_, index_, row, col);
  if (!stored) return std::nullopt;
  return stored->xf;
}

std::vector<std::optional<Cell>> Sheet::row(std::uint32_t row) const {
  std::vector<std::optional<Cell>> cells(col_count());
  for (std::uint32_t c = 0; c < cells.size(); ++c) cells[c] = cell(row, c);
  return cells;
}

void Sheet::write_text(std::uint32_t row, std::uint32_t col, std::string_view utf8,
                       std::uint16_t xf) {
  check_position(row, col);
  check_xf(*book_, xf);
  std::u16string text = to_utf16(utf8);
  if (text.size() > kMaxCellText)
    throw StopError(
        ErrorKind::limit, kWriteStep,
        "文本长 " + std::to_string(text.size()) + " 个字符，超过 Excel 单元格上限 32767 个字符");
  StoredCell cell;
  cell.kind = CellKind::Text;
  cell.xf = xf;
  cell.sst = find_plain_string(*book_, text);
  if (!cell.sst) {
    if (book_->sst.size() >= 0xFFFFFFFFu)
      throw StopError(ErrorKind::limit, kWriteStep, "共享字符串过多");
    cell.sst = static_cast<std::uint32_t>(book_->sst.size());
    index_plain_string(*book_, *cell.sst, text);
    SstEntry entry;
    // A long text waits in the spool for the save.
    if (text.size() >= kSpooledUnits) {
      if (!book_->spool) book_->spool = std::make_shared<StringSpool>();
      entry.spooled_at = book_->spool->put(text);
    }
    if (entry.spooled_at)
      entry.spooled_units = text.size();
    else
      entry.text = std::move(text);
    book_->sst.push_back(std::move(entry));
  }
  put_cell(sheet_data(*book_, index_), static_cast<std::uint16_t>(row),
           static_cast<std::uint16_t>(col), std::move(cell));
  book_->changed = true;
}

void Sheet::write_number(std::uint32_t row, std::uint32_t col, double value, std::uint16_t xf) {
  check_position(row, col);
  check_xf(*book_, xf);
  if (!std::isfinite(value))
    throw StopError(ErrorKind::internal, kWriteStep, "数字单元格不能存放无穷大或非数");
  StoredCell cell;
  cell.kind = CellKind::Number;
  cell.number = value;
  cell.xf = xf;
  put_cell(sheet_data(*book_, index_), static_cast<std::uint16_t>(row),
           static_cast<std::uint16_t>(col), std::move(cell));
  book_->changed = true;
}

void Sheet::write_blank(std::uint32_t row, std::uint32_t col, std::uint16_t xf) {
  check_position(row, col);
  check_xf(*book_, xf);
  StoredCell cell;
  cell.xf = xf;
  put_cell(sheet_data(*book_, index_), static_cast<std::uint16_t>(row),
           static_cast<std::uint16_t>(col), std::move(cell));
  book_->changed = true;
}

void Sheet::set_xf(std::uint32_t row, std::uint32_t col, std::uint16_t xf) {
  check_xf(*book_, xf);
  auto& sheet = sheet_data(*book_, index_);
  auto r = sheet.rows.find(static_cast<std::uint16_t>(row));
  StoredCell* found = row >= kMaxRows || col >= kMaxCols || r == sheet.rows.end()
                          ? nullptr
                          : r->second.cells.find(static_cast<std::uint16_t>(col));
  if (found == nullptr)
    throw StopError(ErrorKind::internal, kWriteStep, "要设置格式的单元格不存在");
  StoredCell& cell = *found;
  cell.xf = xf;
  if (cell.has_raw()) patch_u16(cell.kept->raw, kCellXfOffset, xf);
  r->second.dirty = true;
  sheet.dirty = true;
  book_->changed = true;
}

std::uint16_t Sheet::default_xf() const {
  if (!book_->default_xf) throw StopError(kWriteStep, "工作簿中没有可用于单元格的格式（XF）");
  return *book_->default_xf;
}

}  // namespace fapiao::xls
