#include "inspect/inspect.h"

#include <exception>
#include <optional>

#include "PDFInvoiceUtils/grid_search.h"
#include "inspect/grid_view.h"
#include "inspect/json_writer.h"
#include "inspect/page_json.h"
#include "InvoiceMain/record_json.h"
#include "ofd_reader/ofd_reader.h"
#include "pdf_reader/pdf_reader.h"
#include "platform/pdf.h"
#include "util/error.h"
#include "util/numbers.h"
#include "util/text.h"

namespace fapiao::inspect {

namespace {

constexpr const char* kUsage =
    "用法: fapiao-inspect 文件.pdf|文件.ofd [--json]\n"
    "  显示本工具从一个发票文件中读到的内容（页面文本、表格网格、字段记录）。\n"
    "  --json  仅对PDF：以JSON列出第一页的全部字符、线条、矩形、曲线、边和注释。\n";

void print_error(const std::exception& e, std::ostream& out) {
  if (const auto* stop = dynamic_cast<const StopError*>(&e)) {
    out << "错误（" << stop->step() << "）：" << stop->detail();
    if (!stop->file().empty()) out << "\n文件：" << stop->file();
    out << "\n";
  } else {
    out << "错误：" << e.what() << "\n";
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
void print_grid(const pdf::Page& page, std::ostream& out) {
  std::string strategy;
  const auto grid = get_point_list_from_pdf(page, &strategy);
  if (!grid) {
    out << "（未找到可用的表格网格）\n";
    return;
  }
  out << "策略 " << strategy << "，共 " << grid->size() << " 行\n";
  for (std::size_t r = 0; r < grid->size(); ++r) {
    out << "第" << r << "行:";
    for (const point& p : (*grid)[r]) {
      out << " (" << format_double(p.x) << ", " << format_double(p.y) << ")";
    }
    out << "\n";
  }
}

int inspect_pdf(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
  if (json) {
    try {
      out << page_to_json(pdf::load_first_page(path));
      return 0;
    } catch (const std::exception& e) {
      print_error(e, err);
      return 1;
    }
  }
  bool ok = true;
  std::optional<pdf::Page> page;
  out << "== 第一页文本（提取所得，未规范化）==\n";
  ok &= stage(out, [&] {
    page = pdf::load_first_page(path);
    out << pdf::extract_text(page->chars).value_or("（第一页没有任何字符）") << "\n";
  });
  out << "== 页面文本（规范化后）==\n";
  ok &= stage(out, [&] { out << get_txt_from_pdf(path) << "\n"; });
  if (page) {
    out << "== 表格网格 ==\n";
    ok &= stage(out, [&] { print_grid(*page, out); });
    // The table geometry's own view: every strategy's outcome and each cell's lines.
    out << "== 表格单元 ==\n";
    ok &= stage(out, [&] { print_grid_cells(*page, out); });
  }
  out << "== 字段记录 ==\n";
  ok &= stage(out, [&] { out << record_to_json(get_dtl_from_pdf(path)); });
  return ok ? 0 : 1;
}

int inspect_ofd(const std::string& path, std::ostream& out) {
  out << "== 字段记录 ==\n";
  return stage(out, [&] { out << record_to_json(parse_ofd_invoice(path)); }) ? 0 : 1;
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
  if (ends_with_ci(file, "pdf")) return inspect_pdf(file, json, out, err);
  if (json) {
    err << "--json 只适用于PDF文件\n";
    return 2;
  }
  return inspect_ofd(file, out);
}

}  // namespace fapiao::inspect
