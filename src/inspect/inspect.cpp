#include "inspect/inspect.h"

#include <exception>
#include <optional>
#include <sstream>
#include <string_view>

#include "inspect/page_json.h"
#include "page/lines.h"
#include "page/page.h"
#include "readers/choose.h"
#include "readers/ofd_layout/document.h"
#include "readers/show.h"
#include "record/qr_text.h"
#include "record/record_json.h"
#include "util/money.h"
#include "util/text.h"

namespace fapiao::inspect {

namespace {

constexpr const char* kUsage =
    "用法: fapiao-inspect 文件.pdf|文件.ofd|文件.xml [--json]\n"
    "  显示本工具从一个发票文件中读到的内容（页面文本、表格网格、字段记录）。\n"
    "  --json  对PDF：以JSON列出第一页的全部字符、线条、矩形、曲线、边和注释；\n"
    "          对OFD：第一页连同模板换算成同样的形式（单位为点，y轴向上）。\n";

// The files a PDF carries, by name and size.
void print_embedded_files(const page::Page& page, std::ostream& out) {
  if (page.embedded_files.empty()) return;
  out << "== 嵌入文件 ==\n";
  for (const page::EmbeddedFile& file : page.embedded_files) {
    out << terminal_safe(file.name) << "："
        << (file.skipped ? std::string("过大或已损坏，未读取")
                         : std::to_string(file.bytes.size()) + " 字节")
        << "\n";
  }
}

// The QR code the record took, where it was found (an image, an inline
// image, a rendering of the page, an OFD's image resource) and what its
// text says field by field, as the checks and the rescue read it.
void print_qr(const std::optional<page::QrCode>& qr, std::ostream& out) {
  if (!qr) return;
  out << "\n== 二维码 ==\n"
      << "位置：" << terminal_safe(qr->found_in) << "\n"
      << "内容：" << terminal_safe(qr->text) << "\n";
  const QrFields fields = parse_qr_text(qr->text);
  out << "形式：" << qr_form_name(fields.form);
  if (!fields.type_code.empty()) out << "（类型代码 " << fields.type_code << "）";
  out << "\n";
  const auto line = [&](std::string_view title, const std::string& value) {
    if (!value.empty()) out << title << "：" << terminal_safe(value) << "\n";
  };
  line("发票代码", fields.code);
  line("发票号码", fields.number);
  line("开票日期", fields.date);
  if (fields.amount_cents) line(qr_amount_title(fields), cents_text(*fields.amount_cents));
  line("校验码", fields.check_code);
  if (!fields.crc.empty())
    out << "CRC：" << terminal_safe(fields.crc)
        << (fields.crc_matches ? "（与内容相符）" : "（与内容不符）") << "\n";
}

int inspect_file(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
  std::optional<readers::Source> source;
  try {
    source = readers::open_file(path);
  } catch (const std::exception& e) {
    readers::show_error(e, json ? err : out);
    return 1;
  }
  if (json) {
    if (source->ofd)
      return readers::show_step(err, [&] { out << page_to_json(source->ofd->document().layout()); })
                 ? 0
                 : 1;
    if (!source->page) {
      err << "--json 只适用于PDF和OFD文件\n";
      return 2;
    }
    out << page_to_json(*source->page);
    return 0;
  }
  // The family that reads the file shows what it saw: its steps before the
  // record, what it found beside the page after it.
  std::ostringstream beside;
  bool ok = true;
  const readers::Reader* reader = nullptr;
  try {
    reader = &readers::choose(*source);
  } catch (const std::exception&) {
    // No family reads the file: the record's step below says why.
  }
  if (reader && reader->inspect) ok &= reader->inspect(*source, {out, beside});
  out << "== 字段记录 ==\n";
  // The QR code the record took; where no family reads the file, the one
  // its images gave.
  std::optional<page::QrCode> qr;
  if (source->page) qr = source->page->qr;
  if (source->ofd) qr = source->ofd->qr();
  ok &= readers::show_step(out, [&] {
    const readers::Reader& chosen = reader ? *reader : readers::choose(*source);
    out << "读取器：" << chosen.name << "\n"
        << record_to_json(readers::read_with(chosen, *source, &qr));
  });
  print_qr(qr, out);
  if (source->page) print_embedded_files(*source->page, out);
  out << beside.str();
  return ok ? 0 : 1;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (file.empty() && !a.starts_with("--")) {
      file = a;
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (file.empty()) {
    err << kUsage;
    return 2;
  }
  // Everything shown comes from the file: no control character of it may
  // reach the terminal (JSON escapes its own).
  std::ostringstream shown;
  const int status = inspect_file(file, json, shown, err);
  out << (json ? shown.str() : terminal_safe_lines(shown.str()));
  return status;
}

}  // namespace fapiao::inspect
