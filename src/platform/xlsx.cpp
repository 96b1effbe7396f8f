// The only user of libxlsxwriter. Its constant-memory mode keeps one row
// of a sheet in memory; the rows before it wait in temporary files until
// the workbook is closed into its zip.
#include "platform/xlsx.h"

#include <xlsxwriter.h>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/free_name.h"
#include "platform/fs.h"
#include "util/error.h"

namespace fapiao::xlsx {

namespace {

constexpr const char* kWriteStep = "写入Excel单元格";
constexpr const char* kSaveStep = "保存Excel文件";
// The unfinished workbook's name in the target folder. Not the .xls
// writer's pattern: its saves remove their own stale temporaries, and a long
// run's workbook is older than a minute when it is saved.
constexpr const char* kTempPrefix = ".fapiao-xlsx.";

// A workbook that was never saved is dropped without writing its file.
struct FreeWorkbook {
  void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

std::string error_text(lxw_error error) { return lxw_strerror(error); }

void check_write(lxw_error error, std::uint32_t row, std::uint32_t col) {
  if (error == LXW_NO_ERROR) return;
  throw StopError(
      error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE ? ErrorKind::limit : ErrorKind::internal,
      kWriteStep,
      "第 " + std::to_string(row + 1) + " 行第 " + std::to_string(col + 1) + " 列无法写入（" +
          error_text(error) + "）");
}

std::string temporary_name(const std::string& folder) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  static const char digits[] = "0123456789abcdef";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = kTempPrefix;
    for (int i = 0; i < 12; ++i) name += digits[random() % 16];
    std::string path = fs::join(folder, name + ".xlsx");
    if (!fs::exists(path)) return path;
  }
  throw StopError(ErrorKind::system, kSaveStep, "无法在目标文件夹中选定临时文件名：" + folder);
}

void remove_file(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(fs::to_path(path), ignored);
}

[[noreturn]] void save_failed(const std::string& what, const std::string& why,
                              const std::string& path) {
  throw StopError(ErrorKind::system, kSaveStep, what + "（" + why + "）：" + path);
}

// Gives the finished temporary file `tmp` the first name of `names` that is
// free, never replacing a file; the file reaches the disk first, so that a
// crash right after leaves no empty or partial workbook under that name.
std::string place_new_file(const std::string& tmp,
                           const std::function<std::string(unsigned)>& names) {
#ifdef _WIN32
  std::string last;
  for (unsigned n = 0;; ++n) {
    const std::string path = names(n);
    if (path.empty()) break;  // every name taken
    last = path;
    const std::wstring from = windows::long_path(windows::to_wide(tmp));
    const std::wstring to = windows::long_path(windows::to_wide(path));
    // Without MOVEFILE_REPLACE_EXISTING an existing name fails.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return path;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) continue;
    save_failed("无法以该文件名保存", "Windows 错误 " + std::to_string(code), path);
  }
  throw StopError(ErrorKind::system, kSaveStep, "同名文件已存在，不会覆盖它：" + last);
#else
  const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) save_failed("写入临时文件失败", std::strerror(errno), names(0));
  // File systems that cannot sync say so with EINVAL; nothing to wait for.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int sync_error = errno;
  ::close(fd);
  if (!synced) save_failed("写入临时文件失败", std::strerror(sync_error), names(0));
  // The same moves as the .xls report's save, FAT and exFAT included.
  const fs::Taken taken = fs::move_to_free_name(tmp, names);
  if (taken.err == 0) return taken.name;
  if (taken.err == EEXIST)
    throw StopError(ErrorKind::system, kSaveStep, "同名文件已存在，不会覆盖它：" + taken.name);
  save_failed("无法以该文件名保存", fs::error_text(taken.err), taken.name);
#endif
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Readers take "_xHHHH_" in a cell's text for the character HHHH (the
// format's escape, which libxlsxwriter writes for control characters); a
// text that holds such a sequence itself has its underscore escaped, so
// that it reads back as written.
std::string escape_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && is_hex(text[i + 2]) &&
        is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) && text[i + 6] == '_') {
      out += "_x005F_";  // the underscore itself
      continue;
    }
    out += text[i];
  }
  return out;
}

lxw_color_t color(std::uint32_t rgb) { return static_cast<lxw_color_t>(rgb); }

// Excel's vertical codes (0 top .. 4 distributed) as libxlsxwriter's.
std::uint8_t vertical_align(std::uint8_t code) {
  switch (code) {
    case 0:
      return LXW_ALIGN_VERTICAL_TOP;
    case 1:
      return LXW_ALIGN_VERTICAL_CENTER;
    case 3:
      return LXW_ALIGN_VERTICAL_JUSTIFY;
    case 4:
      return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
      return LXW_ALIGN_VERTICAL_BOTTOM;
  }
}

void apply(lxw_format* format, const CellStyle& style) {
  if (!style.font_name.empty()) format_set_font_name(format, style.font_name.c_str());
  if (style.font_twips > 0) format_set_font_size(format, style.font_twips / 20.0);
  if (style.bold) format_set_bold(format);
  if (style.italic) format_set_italic(format);
  if (style.font_rgb) format_set_font_color(format, color(*style.font_rgb));
  if (!style.number_format.empty())
    format_set_num_format(format, style.number_format.c_str());
  else if (style.builtin_format != 0 && style.builtin_format < 256)
    format_set_num_format_index(format, static_cast<std::uint8_t>(style.builtin_format));
  // Excel's horizontal codes are libxlsxwriter's.
  if (style.horizontal > 0 && style.horizontal <= 7) format_set_align(format, style.horizontal);
  if (style.vertical != 2) format_set_align(format, vertical_align(style.vertical));
  if (style.wrap) format_set_text_wrap(format);
  // So are the line styles and fill patterns.
  using SetLine = void (*)(lxw_format*, std::uint8_t);
  using SetColor = void (*)(lxw_format*, lxw_color_t);
  const SetLine lines[4] = {format_set_left, format_set_right, format_set_top, format_set_bottom};
  const SetColor colors[4] = {format_set_left_color, format_set_right_color, format_set_top_color,
                              format_set_bottom_color};
  for (int side = 0; side < 4; ++side) {
    if (style.border[side] == 0 || style.border[side] > 13) continue;
    lines[side](format, style.border[side]);
    if (style.border_rgb[side]) colors[side](format, color(*style.border_rgb[side]));
  }
  if (style.fill_pattern == 0 || style.fill_pattern > 18) return;
  format_set_pattern(format, style.fill_pattern);
  // A solid fill shows its foreground colour, which libxlsxwriter calls the
  // background of the cell.
  if (style.fill_pattern == 1) {
    if (style.fill_fore_rgb) format_set_bg_color(format, color(*style.fill_fore_rgb));
    return;
  }
  if (style.fill_fore_rgb) format_set_fg_color(format, color(*style.fill_fore_rgb));
  if (style.fill_back_rgb) format_set_bg_color(format, color(*style.fill_back_rgb));
}

}  // namespace

struct BookState {
  std::string tmp_path;
  std::string tmp_dir;
  std::unique_ptr<lxw_workbook, FreeWorkbook> book;
  std::vector<lxw_worksheet*> sheets;
  std::vector<std::pair<CellStyle, lxw_format*>> styles;
  bool saved = false;

  lxw_format* format(Sheet::Style style) const {
    return style && *style < styles.size() ? styles[*style].second : nullptr;
  }

  ~BookState() {
    if (!saved) remove_file(tmp_path);  // nothing is there unless a save failed
  }
};

void Sheet::write_text(std::uint32_t row, std::uint32_t col, std::string_view utf8, Style style) {
  const std::string text = escape_escapes(utf8);  // NUL-terminated
  check_write(worksheet_write_string(book_->sheets[index_], row, static_cast<lxw_col_t>(col),
                                     text.c_str(), book_->format(style)),
              row, col);
}

void Sheet::write_number(std::uint32_t row, std::uint32_t col, double value, Style style) {
  check_write(worksheet_write_number(book_->sheets[index_], row, static_cast<lxw_col_t>(col), value,
                                     book_->format(style)),
              row, col);
}

void Sheet::write_blank(std::uint32_t row, std::uint32_t col, Style style) {
  check_write(worksheet_write_blank(book_->sheets[index_], row, static_cast<lxw_col_t>(col),
                                    book_->format(style)),
              row, col);
}

void Sheet::set_row_height(std::uint32_t row, std::uint16_t twips) {
  // Excel's limit for a row: 409.5 points.
  const double points = std::clamp<std::uint16_t>(twips, 20, 8190) / 20.0;
  check_write(worksheet_set_row(book_->sheets[index_], row, points, nullptr), row, 0);
}

void Sheet::set_column_width(std::uint32_t first, std::uint32_t last, std::uint32_t width) {
  // libxlsxwriter adds the cell's padding (5 pixels of a 7-pixel digit, 12
  // pixels a character below one character) to the width it is given; the
  // width here is the stored one, padding included, as an .xls stores it.
  const double stored = width / 256.0;
  const double given = stored * 7 >= 12 ? (stored * 7 - 5) / 7 : stored * 7 / 12;
  check_write(worksheet_set_column(book_->sheets[index_], static_cast<lxw_col_t>(first),
                                   static_cast<lxw_col_t>(last), given, nullptr),
              0, first);
}

Workbook::Workbook(const std::string& folder) : state_(std::make_unique<BookState>()) {
  state_->tmp_path = temporary_name(folder);
  // Without a usable system folder for temporary files, the target folder.
  std::error_code ec;
  const auto tmp_dir = std::filesystem::temp_directory_path(ec);
  state_->tmp_dir = ec ? folder : fs::path_text(tmp_dir);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = state_->tmp_dir.data();
  // A sheet of a million rows of invoices passes 4 GB before compression.
  options.use_zip64 = LXW_TRUE;
  state_->book.reset(workbook_new_opt(state_->tmp_path.c_str(), &options));
  if (!state_->book)
    throw StopError(ErrorKind::system, kSaveStep, "无法建立Excel工作簿：" + folder);
}

Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Sheet Workbook::add_sheet(std::string_view name) {
  const std::string text(name);
  if (const lxw_error error = workbook_validate_sheet_name(state_->book.get(), text.c_str());
      error != LXW_NO_ERROR)
    throw StopError(ErrorKind::internal, kWriteStep,
                    "工作表名“" + text + "”不可用（" + error_text(error) + "）");
  lxw_worksheet* sheet = workbook_add_worksheet(state_->book.get(), text.c_str());
  if (!sheet) throw StopError(ErrorKind::system, kWriteStep, "无法添加工作表“" + text + "”");
  state_->sheets.push_back(sheet);
  return Sheet(*state_, state_->sheets.size() - 1);
}

std::size_t Workbook::style(const CellStyle& style) {
  for (std::size_t i = 0; i < state_->styles.size(); ++i)
    if (state_->styles[i].first == style) return i;
  lxw_format* format = workbook_add_format(state_->book.get());
  if (!format) throw StopError(ErrorKind::system, kWriteStep, "无法添加单元格格式");
  apply(format, style);
  state_->styles.emplace_back(style, format);
  return state_->styles.size() - 1;
}

void Workbook::save(const std::string& path) {
  save_new([&](unsigned n) { return n == 0 ? path : std::string(); });
}

std::string Workbook::save_new(const std::function<std::string(unsigned)>& names) {
  if (!state_->book || state_->saved)
    throw StopError(ErrorKind::internal, kSaveStep, "工作簿已保存过：" + names(0));
  const lxw_error error = workbook_close(state_->book.release());
  if (error != LXW_NO_ERROR) {
    remove_file(state_->tmp_path);
    save_failed("写入临时文件失败", error_text(error), names(0));
  }
  std::string saved;
  try {
    saved = place_new_file(state_->tmp_path, names);
  } catch (...) {
    remove_file(state_->tmp_path);
    throw;
  }
  state_->saved = true;
  return saved;
}

}  // namespace fapiao::xlsx
