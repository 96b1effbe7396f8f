#include "app/run.h"

#include <istream>
#include <new>
#include <ostream>

#include "app/console.h"
#include "platform/fs.h"
#include "readers/choose.h"
#include "report/totals.h"
#include "report/workbook.h"
#include "util/text.h"

namespace fapiao {

std::vector<Record> read_files(const std::vector<InvoiceFile>& pdfs, std::ostream& out) {
  std::vector<Record> records;
  records.reserve(pdfs.size());
  for (const auto& file : pdfs) {
    const std::string shown = printable(file.shown);
    // Flushed before the file is touched: when a file stops the run, the
    // last line on the console names it.
    out << "正在解析：" << shown << '\n' << std::flush;
    RecordMap map;
    try {
      map = readers::read_file(fs::open_name(file.open_path));
    } catch (StopError& e) {
      e.set_file(shown);
      throw;
    } catch (const std::bad_alloc&) {
      throw StopError("读取发票", "内存不足", shown);
    } catch (const std::exception& e) {
      throw StopError("读取发票", e.what(), shown);
    }
    Record record(std::move(map));
    record.fields["fileName"] = printable(file.relative);
    records.push_back(std::move(record));
  }
  return records;
}

std::string workbook_path(std::string_view folder, std::string_view timestamp) {
  return std::string(folder) + fs::kSeparator + "PDF发票信息-" + std::string(timestamp) + ".xls";
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  out << banner() << std::flush;
  const std::string program_folder = fs::path_text(fs::program_folder());

  std::string folder = args.empty() ? std::string() : args.front();
  while (!fs::is_existing_folder(folder)) {
    out << kFolderPrompt << std::flush;
    auto line = fs::read_line(in);
    if (!line) throw StopError("读取文件夹路径", "输入已结束，没有得到一个存在的文件夹");
    folder = std::move(*line);
  }
  // A relative folder means the one below the starting directory, also after
  // the working directory has changed to it.
  const std::filesystem::path resolved = std::filesystem::absolute(fs::to_path(folder));

  const auto files = collect_files(folder, resolved);
  if (files.size() > kMaxReportRecords)
    throw StopError("收集发票文件", "找到 " + std::to_string(files.size()) +
                                        " 个PDF/OFD文件，超过报表最多可容纳的 " +
                                        std::to_string(kMaxReportRecords) +
                                        " 行；请把文件分到几个文件夹中分批处理");
  auto records = read_files(files, out);

  const std::string stamp = fs::local_timestamp();
  out << "\n正在写入Excel文件：" << printable(workbook_path(folder, stamp)) << '\n' << std::flush;
  write_report(workbook_path(fs::path_text(resolved), stamp), records, program_folder);

  print_totals(records, out);
  out << kClosingPrompt << std::flush;
  fs::read_line(in);  // end of input here simply ends the run
  return 0;
}

}  // namespace fapiao
