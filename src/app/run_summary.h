// What a run did, told on standard error at its end: files read, readers'
// notices by kind, duplicates, failed checks and the files a stop would
// have ended the run at (-k).
#pragma once

#include <string>
#include <vector>

#include "record/record.h"

namespace fapiao {

// A file at which the run went on instead of stopping (-k).
struct StoppedFile {
  std::string name;     // as the progress line shows it
  std::string message;  // the stop's description, also the row's title
  bool folder = false;  // a folder that could not be listed: it has no row
};

// The record a stopped file gets: its relative name, its kind and the stop
// message as its title; no amounts.
Record stopped_record(const std::string& relative, const std::string& file_type,
                      const std::string& message);

// What a run keeps of a record once its row is written: what the totals, the
// summary sheet and run_summary read of it (file name, amounts, duplicate
// mark, checks, and the notices run_summary counts), so that they
// give what they give on the whole record.
Record kept_for_summaries(Record&& record);

// The summary's line for the rows whose page text could not be read and
// whose number, date and amount came from the QR code: read, with a note.
inline constexpr const char* kFilledFromQrLabel = "页面文字无法读取，字段取自二维码";

// `not_invoice_images`: pictures read that hold no invoice (they have no row
// and are not among `records`).
std::string run_summary(const std::vector<Record>& records, const std::vector<StoppedFile>& stopped,
                        std::size_t not_invoice_images = 0);

}  // namespace fapiao
