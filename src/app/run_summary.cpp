#include "app/run_summary.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "record/keys.h"
#include "report/checks.h"
#include "report/duplicates.h"
#include "report/qr_checks.h"
#include "util/text.h"

namespace fapiao {

namespace {

// The lines that count the messages readers leave in records instead of
// stopping, by the notices' kinds. An air itinerary has always been counted
// with the files that are no invoice the classic rules read.
struct Count {
  const char* label;
  std::initializer_list<NoticeKind> kinds;
};
const Count kCounts[] = {
    {"不是电子普通发票（解析失败）", {NoticeKind::not_an_invoice, NoticeKind::air_itinerary}},
    {"OFD文件缺少发票数据", {NoticeKind::ofd_data_missing}},
    {"密码区提取失败", {NoticeKind::security_zone_failed}},
    {"表格未能解析（备注）", {NoticeKind::table_failed}},
    {"销售方地址、电话未找到", {NoticeKind::seller_address_missing}},
    {"数电票未能解析", {NoticeKind::digital_failed}},
};

bool counted(const Record& record, const Count& count) {
  for (NoticeKind kind : count.kinds)
    if (record.fields.has_notice(kind)) return true;
  return false;
}

// A row whose page text failed but whose QR code gave its number, date and
// amount: read, with a note, rather than failed. Its reader's notices stay
// in the record (its text did fail) but count on a line of their own.
bool filled_from_qr(const Record& record) { return !qr_filled_note(record).empty(); }

// What of a record's 核对 is a failed check: all of it but the note that
// names the fields taken from the QR code and the red-letter mark, which
// says what the invoice is, not that a check failed.
std::string failed_checks_text(const Record& record) {
  // A scan's mark (its recognised fields) is no failed check.
  std::string result(checks_result(field_text(record.fields, keys::Checks)));
  if (checks_agree(result)) return {};
  const std::string mark = std::string(kRedLetterMark) + "；";
  const bool red = result.starts_with(mark);
  if (red) result.erase(0, mark.size());
  const std::string note = qr_filled_note(record);
  if (!note.empty() && result.ends_with(note)) {
    result.erase(result.size() - note.size());
    if (result.ends_with("；")) result.erase(result.size() - std::string_view("；").size());
  }
  if (result.empty()) return {};
  return red ? mark + result : result;
}

}  // namespace

Record kept_for_summaries(Record&& record) {
  RecordMap kept;
  // A text is copied rather than moved: the copy is made on this thread,
  // packed with the rest of what lasts the whole run, while the record's own
  // texts may lie among the reading thread's short-lived blocks.
  // An empty text or no value reads as a missing key everywhere it is read.
  auto keep = [&](Key key) {
    const auto it = record.fields.find(key);
    if (it == record.fields.end() || std::holds_alternative<std::monostate>(it->second)) return;
    if (const auto* text = std::get_if<std::string>(&it->second); text && text->empty()) return;
    kept.emplace(key, Value(it->second));
  };
  for (Key key : {keys::fileName, keys::TaxInclusiveTotalAmount, keys::TaxTotalAmount,
                  keys::TaxExclusiveTotalAmount, keys::DuplicateOf, keys::Checks, keys::QrFilled})
    keep(key);
  kept.notices = record.fields.notices;
  Record out{RecordMap{}};
  out.fields = std::move(kept);
  return out;
}

Record stopped_record(const std::string& relative, const std::string& file_type,
                      const std::string& message) {
  return Record(RecordMap{
      {keys::fileName, relative}, {keys::fileType, file_type}, {keys::headline, message}});
}

std::string run_summary(const std::vector<Record>& records, const std::vector<StoppedFile>& stopped,
                        std::size_t not_invoice_images) {
  std::string out =
      "\n本次运行：读取文件 " + std::to_string(records.size() + not_invoice_images) + " 个";
  const auto files_stopped = static_cast<std::size_t>(
      std::count_if(stopped.begin(), stopped.end(), [](const auto& s) { return !s.folder; }));
  if (files_stopped > 0) out += "，其中 " + std::to_string(files_stopped) + " 个无法读取";
  out += "\n";

  for (const auto& count : kCounts) {
    std::size_t n = 0;
    for (const auto& record : records)
      n += !filled_from_qr(record) && counted(record, count) ? 1 : 0;
    if (n > 0) out += "  " + std::string(count.label) + "：" + std::to_string(n) + " 个文件\n";
  }
  std::string from_qr;
  std::size_t from_qr_count = 0;
  for (const auto& record : records) {
    if (!filled_from_qr(record)) continue;
    ++from_qr_count;
    from_qr += "    " + terminal_safe(field_text(record.fields, keys::fileName)) + "：" +
               terminal_safe(qr_filled_note(record)) + "\n";
  }
  if (from_qr_count > 0)
    out += "  " + std::string(kFilledFromQrLabel) + "：" + std::to_string(from_qr_count) +
           " 个文件\n" + from_qr;

  if (not_invoice_images > 0)
    out += "图片：" + std::to_string(not_invoice_images) + " 个不是发票，未写入\n";

  std::string duplicates;
  std::size_t duplicate_count = 0;
  for (const auto& record : records) {
    if (!is_duplicate(record)) continue;
    ++duplicate_count;
    duplicates += "    " + terminal_safe(field_text(record.fields, keys::fileName)) + " 重复 " +
                  terminal_safe(field_text(record.fields, keys::DuplicateOf)) + "\n";
  }
  out += "重复发票：" + std::to_string(duplicate_count) + " 个文件";
  out += duplicate_count ? "（汇总表中只计一次）\n" + duplicates : "\n";

  std::string failed;
  std::size_t failed_count = 0;
  for (const auto& record : records) {
    const std::string result = failed_checks_text(record);
    if (result.empty()) continue;
    ++failed_count;
    failed += "    " + terminal_safe(field_text(record.fields, keys::fileName)) + "：" +
              terminal_safe(std::string(result)) + "\n";
  }
  out += "核对不一致：" + std::to_string(failed_count) + " 个文件\n" + failed;

  if (!stopped.empty()) {
    out += "无法读取、已跳过的文件（-k）：" + std::to_string(stopped.size()) + " 个\n";
    for (const auto& file : stopped)
      out += "    " + terminal_safe(file.name) + "：" + terminal_safe(file.message) + "\n";
  }
  return out;
}

}  // namespace fapiao
