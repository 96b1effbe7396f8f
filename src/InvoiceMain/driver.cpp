/*
 * Runs one batch from the prompt to the totals. run settles on an existing folder, makes it
 * absolute, collects the PDF and OFD files below it, reads them one after another into records,
 * and passes these to the report and the sum. Files keep their walk order throughout, one record
 * each. The first failure ends the batch: it travels as a StopError, with the file's name when a
 * reader failed, and stop_message turns it into console text.
 */
#include "InvoiceMain/driver.h"

#include <istream>
#include <new>
#include <ostream>

#include "InvoiceMain/report.h"
#include "InvoiceMain/totals.h"
#include "ofd_reader/ofd_reader.h"
#include "pdf_reader/pdf_reader.h"
#include "platform/fs.h"
#include "util/text.h"

namespace fapiao {

std::string banner() {
  // Eight columns, the width of the four double-width characters before the first colon, so the
  // numbered lines align.
  const std::string indent(8, ' ');
  std::string b;
  b += "本程序用于批量解析普通PDF电子发票、OFD电子发票基本信息" + std::string(41, ' ') + "\n";
  b += "\n";
  b += "提供PDF文件所在路径，程序将在路径中遍历PDF和OFD文件并进行解析（可以包含多级目录）" +
       std::string(6, ' ') + "\n";
  b +=
      "解析完成后，解析的信息将写入PDF、OFD文件所在路径的Excel文件中" + std::string(26, ' ') + "\n";
  b += "\n";
  b += "若发现程序报错，或部分发票信息未解析完全，请提交对应的PDF文件给" +
       std::string(kContactAddress) + " \n";
  b += "以便完善程序解析逻辑" + std::string(62, ' ') + "\n";
  b += "\n";
  b += "使用方法：1、直接双击程序运行，再根据提示进行操作\n";
  b += indent + "：2、使用命令行调用，提供一个文件路径参数\n";
  b += indent + "：3、若遇到解析某一个失败，程序停止，可先移出报错的文件，再重新执行\n";
  b += indent + "：4、Excel中商品信息存储规则，字段顺序，请查看使用说明文档。\n";
  b += "\n";
  b += "\n";
  b += std::string(82, '-') + "\n";
  b += "\n";
  return b;
}

bool has_invoice_extension(std::string_view name) {
  // Points at the start are part of the name: ".pdf" has no extension and is refused, while
  // "..a.pdf" is accepted. A name made only of points has no body at all.
  const auto body = name.find_first_not_of('.');
  if (body == std::string_view::npos) return false;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < body) return false;
  const auto ext = name.substr(dot);
  return ext.size() == 4 && (ends_with_ci(ext, ".pdf") || ends_with_ci(ext, ".ofd"));
}

bool is_pdf_path(std::string_view path) { return ends_with_ci(path, "pdf"); }

std::vector<InvoiceFile> get_pdf_list(const std::string& pdf_path,
                                      const std::filesystem::path& resolved) {
  // Changes the working directory of the whole process, so a relative path resolved after this
  // call means something else than before it.
  fs::change_directory(resolved);
  std::vector<InvoiceFile> files;
  for (const auto& parts : fs::walk_files(resolved)) {
    if (!has_invoice_extension(parts.back())) continue;
    // The three paths grow together. For the folder "in" and the parts "2020" and "a.pdf", `shown`
    // joins all three, `relative` only the last two, and `open_path` puts those two below the
    // resolved folder.
    InvoiceFile file{pdf_path, {}, resolved};
    for (const auto& part : parts) {
      file.shown = fs::join(file.shown, part);
      file.relative = file.relative.empty() ? part : fs::join(file.relative, part);
      file.open_path /= part;
    }
    files.push_back(std::move(file));
  }
  return files;
}

namespace {

RecordMap read_one(const InvoiceFile& file) {
  const std::string path = file.open_path.string();
  // The extension test in get_pdf_list has let only .pdf and .ofd names through, so whatever is
  // not a PDF here is an OFD.
  return is_pdf_path(file.shown) ? get_dtl_from_pdf(path) : parse_ofd_invoice(path);
}

}  // namespace

std::vector<eInvoice> get_invoice_object(const std::vector<InvoiceFile>& pdfs, std::ostream& out) {
  std::vector<eInvoice> records;
  records.reserve(pdfs.size());
  for (const auto& file : pdfs) {
    const std::string shown = printable(file.shown);
    // Flushed before the file is touched: when a file stops the run, the
    // last line on the console names it.
    out << "正在解析：" << shown << '\n' << std::flush;
    RecordMap map;
    try {
      map = read_one(file);
    } catch (StopError& e) {
      // The reader's own step and reason are kept; only the name is added before the same
      // exception goes on.
      e.set_file(shown);
      throw;
    } catch (const std::bad_alloc&) {
      // Has to stand before the std::exception handler, which would catch it too, and gives a
      // fixed reason in place of the library's text.
      throw StopError("读取发票", "内存不足", shown);
    } catch (const std::exception& e) {
      throw StopError("读取发票", e.what(), shown);
    }
    eInvoice record(std::move(map));
    // Set after the record is built, so the path below the scanned folder replaces any name the
    // reader stored.
    record.col_dict["fileName"] = printable(file.relative);
    records.push_back(std::move(record));
  }
  return records;
}

std::string workbook_path(std::string_view folder, std::string_view timestamp) {
  return std::string(folder) + fs::kSeparator + "PDF发票信息-" + std::string(timestamp) + ".xls";
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  out << banner() << std::flush;
  const std::string program_folder = fs::program_folder().string();

  std::string folder = args.empty() ? std::string() : args.front();
  // Without an argument the text starts empty. An argument that names no existing folder leads to
  // the prompt as well, and the question repeats until a folder exists. End of input has to stop
  // the run, or the loop would never end.
  while (!fs::is_existing_folder(folder)) {
    out << kFolderPrompt << std::flush;
    auto line = fs::read_line(in);
    if (!line) throw StopError("读取文件夹路径", "输入已结束，没有得到一个存在的文件夹");
    folder = std::move(*line);
  }
  // A relative folder means the one below the starting directory, also after
  // the working directory has changed to it.
  const std::filesystem::path resolved = std::filesystem::absolute(folder);

  const auto files = get_pdf_list(folder, resolved);
  // Checked before the first file is read, so too large a batch stops at once. Exactly 65,535
  // files still pass, which with the header row fills the sheet.
  if (files.size() > kMaxReportRecords)
    throw StopError("收集发票文件", "找到 " + std::to_string(files.size()) +
                                        " 个PDF/OFD文件，超过报表最多可容纳的 " +
                                        std::to_string(kMaxReportRecords) +
                                        " 行；请把文件分到几个文件夹中分批处理");
  auto records = get_invoice_object(files, out);

  // Taken once, so the path shown and the path written carry the same time. The console gets the
  // folder as typed, the writer the absolute one, which holds after the change of directory.
  const std::string stamp = fs::local_timestamp();
  out << "\n正在写入Excel文件：" << printable(workbook_path(folder, stamp)) << '\n' << std::flush;
  write_to_excel(workbook_path(resolved.string(), stamp), records, program_folder);

  print_sum(records, out);
  out << kClosingPrompt << std::flush;
  fs::read_line(in);  // end of input here simply ends the run
  return 0;
}

std::string stop_message(const StopError& error) {
  // Starts on a line of its own, also after a prompt that has no line end.
  std::string msg = "\n程序已停止：" + error.step() + "失败。\n";
  // A stop that concerns no single file, such as too many files found, leaves out this line and
  // the closing request to move the file away.
  if (!error.file().empty()) msg += "文件：" + printable(error.file()) + "\n";
  msg += "原因：" + printable(error.detail()) + "\n";
  if (!error.file().empty())
    msg +=
        "请将该文件移出文件夹后重新运行，并把该文件提交给 " + std::string(kContactAddress) + "。\n";
  return msg;
}

}  // namespace fapiao
