#include "inspect/inspect.h"

#include <exception>
#include <optional>
#include <sstream>

#include "inspect/digital_view.h"
#include "inspect/grid_view.h"
#include "inspect/ofd_view.h"
#include "inspect/page_json.h"
#include "page/lines.h"
#include "page/page.h"
#include "readers/choose.h"
#include "readers/classic_ofd/from_layout.h"
#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/reader.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/digital_pdf/reader.h"
#include "readers/pdf_text/page_text.h"
#include "readers/railway/reader.h"
#include "record/record_json.h"
#include "util/error.h"
#include "util/json.h"
#include "util/numbers.h"
#include "util/text.h"

namespace fapiao::inspect {

namespace {

constexpr const char* kUsage =
    "用法: fapiao-inspect 文件.pdf|文件.ofd|文件.xml [--json]\n"
    "  显示本工具从一个发票文件中读到的内容（页面文本、表格网格、字段记录）。\n"
    "  --json  对PDF：以JSON列出第一页的全部字符、线条、矩形、曲线、边和注释；\n"
    "          对OFD：第一页连同模板换算成同样的形式（单位为点，y轴向上）。\n";

void print_error(const std::exception& e, std::ostream& out) {
  if (const auto* stop = dynamic_cast<const StopError*>(&e)) {
    out << "错误（" << terminal_safe(stop->step()) << "）：" << terminal_safe(stop->detail());
    if (!stop->file().empty()) out << "\n文件：" << terminal_safe(stop->file());
    out << "\n";
  } else {
    out << "错误：" << terminal_safe(e.what()) << "\n";
  }
}

// Runs one stage; a failure is printed in place and the next stage still runs.
template <typename F>
bool stage(std::ostream& out, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    print_error(e, out);
    return false;
  }
}

// The table grid as the geometry found it: one line per row of crossing
// points. The table-geometry side extends this view (cells and their lines).
void print_grid(const page::Page& page, std::ostream& out) {
  GridStrategy strategy{};
  const auto grid = find_grid(page, &strategy);
  if (!grid) {
    out << "（未找到可用的表格网格）\n";
    return;
  }
  out << "策略 " << strategy_number(strategy) << "，共 " << grid->size() << " 行\n";
  for (std::size_t r = 0; r < grid->size(); ++r) {
    out << "第" << r << "行:";
    for (const Point& p : (*grid)[r]) {
      out << " (" << format_double(p.x) << ", " << format_double(p.y) << ")";
    }
    out << "\n";
  }
}

// What the classic rules see on a page, stage by stage; a failing stage is
// shown in place and the next one still runs.
bool print_classic_stages(const page::Page& page, std::ostream& out) {
  bool ok = true;
  out << "== 第一页文本（提取所得，未规范化）==\n";
  ok &= stage(out, [&] {
    out << page::extract_text(page.chars).value_or("（第一页没有任何字符）") << "\n";
  });
  out << "== 页面文本（规范化后）==\n";
  ok &= stage(out, [&] { out << page_text(page) << "\n"; });
  out << "== 表格网格 ==\n";
  ok &= stage(out, [&] { print_grid(page, out); });
  // The table geometry's own view: every strategy's outcome and each cell's lines.
  out << "== 表格单元 ==\n";
  ok &= stage(out, [&] { print_grid_cells(page, out); });
  return ok;
}

// What the PDF reader saw on the first page.
bool print_pdf_stages(const readers::Source& source, std::ostream& out) {
  const page::Page& page = *source.page;
  if (digital_pdf::has_digital_title(page))
    return stage(out, [&] { print_digital_steps(page, out); });
  return print_classic_stages(page, out);
}

// A classic OFD without its data attachment is read from its layout as from
// a PDF page; where the rules stop, the record only says the data is missing,
// so the reason is shown here.
bool print_classic_ofd_layout(const zip::Archive& archive, std::ostream& out) {
  out << "== OFD没有数据附件：按页面与模板的版面读取 ==\n";
  const page::Page page = classic_ofd::rules_layout(archive);
  bool ok = print_classic_stages(page, out);
  out << "== 版面上的字段规则 ==\n";
  ok &= stage(out, [&] {
    const std::string txt = page_text(page);
    if (!passes_gate(txt)) {
      out << "页面上没有发票标题\n";
      return;
    }
    classic_pdf::read_page("", txt, page, HeaderLabels::may_be_missing);
    out << "各条规则都已读到\n";
  });
  return ok;
}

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

// What the railway reader read: the XBRL it found and the page text.
void print_railway(const readers::Source& source, std::ostream& out) {
  out << "== 铁路电子客票：页面文本 ==\n" << railway::page_text(source) << "\n";
  if (const auto xbrl = railway::found_xbrl(source)) {
    out << "== 铁路电子客票：XBRL附件 " << terminal_safe(xbrl->name) << " ==\n"
        << printable(xbrl->bytes) << "\n";
  } else {
    out << "== 铁路电子客票：未找到XBRL附件，字段取自页面 ==\n";
  }
}

int inspect_file(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
  std::optional<readers::Source> source;
  try {
    source = readers::open_file(path);
  } catch (const std::exception& e) {
    print_error(e, json ? err : out);
    return 1;
  }
  if (json) {
    if (source->archive)
      return stage(err, [&] { out << page_to_json(ofd_layout(*source->archive)); }) ? 0 : 1;
    if (!source->page) {
      err << "--json 只适用于PDF和OFD文件\n";
      return 2;
    }
    out << page_to_json(*source->page);
    return 0;
  }
  bool ok = true;
  if (source->page) ok &= print_pdf_stages(*source, out);
  if (source->archive && readers::choose(*source).name == "digital_ofd")
    ok &= stage(out, [&] { print_digital_ofd(*source->archive, out); });
  if (source->archive && readers::choose(*source).name == "classic_ofd" &&
      !source->archive->has_member(classic_ofd::kAttachmentMember))
    ok &= print_classic_ofd_layout(*source->archive, out);
  out << "== 字段记录 ==\n";
  ok &= stage(out, [&] {
    const readers::Reader& reader = readers::choose(*source);
    out << "读取器：" << reader.name << "\n" << record_to_json(reader.read(*source));
  });
  if (source->page) print_embedded_files(*source->page, out);
  if (railway::accepts(*source)) ok &= stage(out, [&] { print_railway(*source, out); });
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
