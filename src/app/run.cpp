#include "app/run.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <istream>
#include <new>
#include <optional>
#include <ostream>

#include "app/console.h"
#include "app/options.h"
#include "app/parallel_read.h"
#include "app/progress.h"
#include "platform/fs.h"
#include "readers/choose.h"
#include "record/keys.h"
#include "report/checks.h"
#include "report/duplicates.h"
#include "report/json_export.h"
#include "report/totals.h"
#include "report/workbook.h"
#include "util/text.h"

namespace fapiao {

namespace {

// The kind its name says: the file could not be read to learn more.
std::string file_type_of(const InvoiceFile& file) {
  if (ends_with_ci(file.relative, ".pdf")) return "PDF";
  if (ends_with_ci(file.relative, ".xml")) return "XML";
  if (ends_with_ci(file.relative, ".ofd")) return "OFD";
  if (ends_with_ci(file.relative, ".png")) return "PNG";
  if (ends_with_ci(file.relative, ".bmp")) return "BMP";
  if (ends_with_ci(file.relative, ".tif") || ends_with_ci(file.relative, ".tiff")) return "TIF";
  return "JPG";
}

}  // namespace

Record read_file(const InvoiceFile& file) {
  const std::string shown = escape_invalid_bytes(file.shown);
  RecordMap map;
  try {
    map = readers::read_bytes(read_invoice_file(file), fs::open_name(file.open_path));
  } catch (StopError& e) {
    e.set_file(shown);
    throw;
  } catch (const std::bad_alloc&) {
    throw StopError(ErrorKind::system, "读取发票", "内存不足", shown);
  } catch (const std::exception& e) {
    // Readers throw nothing else by design: anything else is this program's fault.
    throw StopError(ErrorKind::internal, "读取发票", e.what(), shown);
  }
  Record record(std::move(map));
  record.fields[keys::fileName] = escape_invalid_bytes(file.relative);
  return record;
}

std::vector<Record> read_files(const std::vector<InvoiceFile>& files, std::ostream& out,
                               const ReadSettings& settings) {
  std::vector<Record> records;
  records.reserve(files.size());
  // With keep-going, a worker turns a stop into the file's row; the message
  // waits here (one slot per file) until the file is delivered in walk order.
  std::vector<std::string> stop_messages(settings.keep_going ? files.size() : 0);
  OrderedReading reading;
  reading.count = files.size();
  reading.workers = settings.workers;
  reading.read = [&](std::size_t i) {
    if (!settings.keep_going) return read_file(files[i]);
    try {
      return read_file(files[i]);
    } catch (const StopError& e) {
      // Memory, I/O or a fault of this program would fail the next file too.
      if (e.is_run_fault()) throw;
      stop_messages[i] = stopped_title(e);
      return stopped_record(escape_invalid_bytes(files[i].relative), file_type_of(files[i]),
                            stop_messages[i]);
    }
  };
  // Flushed when the file is reached in walk order: when a file stops the
  // run, the last line on the console names it.
  reading.reached = [&](std::size_t i) {
    if (settings.progress) settings.progress->clear();
    out << "正在解析：" << terminal_safe(files[i].shown) << '\n' << std::flush;
  };
  reading.deliver = [&](std::size_t i, Record&& record) {
    if (settings.keep_going && !stop_messages[i].empty() && settings.stopped)
      settings.stopped->push_back({terminal_safe(files[i].shown), stop_messages[i]});
    records.push_back(settings.keep ? settings.keep(std::move(record)) : std::move(record));
    if (settings.progress) settings.progress->advance();
  };
  read_in_order(reading);
  return records;
}

std::string workbook_path(std::string_view folder, std::string_view timestamp,
                          std::string_view extension) {
  return std::string(folder) + fs::kSeparator + "PDF发票信息-" + std::string(timestamp) +
         std::string(extension);
}

// The report's name with the n-th suffix: none, then -2, -3, … (no value
// past the last one).
std::string numbered_workbook_path(std::string_view folder, std::string_view timestamp, unsigned n,
                                   std::string_view extension) {
  if (n >= kWorkbookNames) return {};
  const std::string first = workbook_path(folder, timestamp, extension);
  if (n == 0) return first;
  return first.substr(0, first.size() - extension.size()) + "-" + std::to_string(n + 1) +
         std::string(extension);
}

unsigned free_workbook_number(std::string_view folder, std::string_view timestamp,
                              std::string_view extension) {
  unsigned n = 0;
  while (n + 1 < kWorkbookNames &&
         fs::exists(numbered_workbook_path(folder, timestamp, n, extension)))
    ++n;
  return n;  // saving never replaces a file, also should all be taken
}

std::string free_workbook_path(std::string_view folder, std::string_view timestamp,
                               std::string_view extension) {
  return numbered_workbook_path(folder, timestamp,
                                free_workbook_number(folder, timestamp, extension), extension);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  return run(args, in, out, std::cerr);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  const Options options = parse_options(args);
  const unsigned workers = options.jobs.value_or(default_jobs());
  if (options.help || options.version) {
    out << (options.help ? usage_text() : version_text()) << std::flush;
    return 0;
  }
  out << banner() << std::flush;
  const std::string program_folder = fs::path_text(fs::program_folder());

  std::string folder = options.folder.value_or(std::string());
  while (!fs::is_existing_folder(folder)) {
    if (!folder.empty()) err << not_a_folder_message(folder) << std::flush;
    out << kFolderPrompt << std::flush;
    auto line = fs::read_line(in);
    if (!line) throw StopError("读取文件夹路径", "输入已结束，没有得到一个存在的文件夹");
    folder = std::move(*line);
  }
  // A relative folder means the one below the starting directory, also after
  // the working directory has changed to it.
  const std::filesystem::path resolved = std::filesystem::absolute(fs::to_path(folder));

  // A folder that cannot be listed stops the run (its invoices would be
  // missing without a word); with keep-going it is named at the end.
  std::vector<UnreadableFolder> unreadable;
  const auto files = options.keep_going ? collect_files(folder, resolved, unreadable)
                                        : collect_files(folder, resolved);
  std::vector<StoppedFile> stopped;
  for (const auto& bad : unreadable)
    stopped.push_back({terminal_safe(bad.shown), unreadable_folder_text(bad), true});
  const std::size_t max_records = options.xlsx ? kMaxXlsxReportRecords : kMaxReportRecords;
  if (files.size() > max_records)
    throw StopError(ErrorKind::limit, "收集发票文件",
                    "找到 " + std::to_string(files.size()) +
                        " 个PDF/OFD/XML文件，超过报表最多可容纳的 " + std::to_string(max_records) +
                        " 行；请把文件分到几个文件夹中分批处理");
  if (files.empty()) err << no_invoice_files_message(folder) << std::flush;
  // A template problem shows before any file is read, not after all of them.
  check_template(program_folder, !files.empty());
  // Likewise a folder the report cannot be saved into.
  if (const auto why = fs::cannot_create_in(resolved))
    throw StopError(ErrorKind::system, "检查报表文件夹",
                    "无法在此文件夹中保存报表（" + *why + "）：" + folder);
  Progress progress(err, files.size(), &err == &std::cerr && fs::stderr_is_terminal());
  // Each row is written as its record arrives, and only what the totals and
  // summaries read stays, so memory does not grow with whole records.
  ReportWriter report(program_folder, options.xlsx ? ReportFormat::xlsx : ReportFormat::xls,
                      fs::path_text(resolved));
  // Written beside the report as the rows arrive; the file appears only with
  // the report, whole.
  std::optional<JsonExport> json;
  if (options.json)
    json.emplace(fs::path_text(std::filesystem::absolute(fs::to_path(*options.json))));
  DuplicateMarker duplicates;
  auto keep = [&](Record&& record) {
    // A picture that holds no invoice has no row; the summary counts it.
    if (record.fields.has_notice(NoticeKind::image_not_invoice))
      return kept_for_summaries(std::move(record));
    duplicates.mark(record);
    mark_check(record);
    if (json) json->add(record);
    report.add_row(record);
    return kept_for_summaries(std::move(record));
  };
  auto records = read_files(files, out, {options.keep_going, &progress, &stopped, workers, keep});
  progress.clear();
  const auto not_invoice = [](const Record& r) {
    return r.fields.has_notice(NoticeKind::image_not_invoice);
  };
  const auto not_invoice_images =
      static_cast<std::size_t>(std::count_if(records.begin(), records.end(), not_invoice));
  records.erase(std::remove_if(records.begin(), records.end(), not_invoice), records.end());

  // An earlier run in the same second keeps its report: the next free name.
  // Another run may take it before this report is complete; the save then
  // takes the next one (and so on), never the other run's file.
  const std::string stamp = fs::local_timestamp();
  const std::string target = fs::path_text(resolved);
  const std::string_view ext = options.xlsx ? ".xlsx" : ".xls";
  const unsigned first = free_workbook_number(target, stamp, ext);
  // The name as the user gave the folder, with the suffix the free name took.
  auto shown_name = [&](const std::string& path) {
    const std::string suffix = path.substr(workbook_path(target, stamp, ext).size() - ext.size());
    const std::string given = workbook_path(folder, stamp, ext);
    return terminal_safe(given.substr(0, given.size() - ext.size()) + suffix);
  };
  const std::string chosen = numbered_workbook_path(target, stamp, first, ext);
  out << "\n正在写入Excel文件：" << shown_name(chosen) << '\n' << std::flush;
  const std::string saved = report.save_new(
      [&](unsigned n) { return numbered_workbook_path(target, stamp, first + n, ext); }, records,
      true);
  if (saved != chosen)
    out << "该文件名已被占用，改存为：" << shown_name(saved) << '\n' << std::flush;
  if (json) json->commit();

  print_totals(records, out);
  err << run_summary(records, stopped, not_invoice_images) << std::flush;
  if (!options.no_wait) {
    out << kClosingPrompt << std::flush;
    fs::read_line(in);  // end of input here simply ends the run
  }
  return stopped.empty() ? 0 : 2;
}

}  // namespace fapiao
