// Checks of a record's figures against each other. A check never changes a
// value; it only says what does not agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace fapiao {

// The column of each record's result (keys::Checks), and the result when
// every check agrees.
inline constexpr const char* kCheckTitle = "核对";
inline constexpr const char* kAllAgree = "一致";
// The mark that opens the result of a red-letter invoice (a negative total,
// which offsets a blue invoice), before what the checks found:
// "红字发票；一致", "红字发票；货物金额合计…".
inline constexpr const char* kRedLetterMark = "红字发票";

// Whether a record's total marks it red-letter: below zero.
bool is_red_letter(const Record& record);

// Whether a result of keys::Checks says that every check agreed (the
// red-letter mark is no failure).
bool checks_agree(std::string_view result);

// How the result of a row read from a picture starts, before the titles of
// the fields that text recognition gave (keys::OcrFields) and "；" with the
// checks' result.
inline constexpr std::string_view kScanMark = "图像识别，请核对：";

// The checks' own result in a keys::Checks text: what follows a scan's mark.
std::string_view checks_result(std::string_view checks);

// The failed checks of a record, in words, in this order: net + tax = total
// (to the cent); the goods lines' amounts add up to the net total and their
// tax amounts to the tax total (when there are goods lines and they are not
// a reference to a separate list); for PDFs, the total in words equals the
// figure; the buyer's and the seller's unified social credit codes end in
// their check character; then the QR code's disagreements
// (report/qr_checks.h). Empty when
// everything agrees; no value when the record's total was not read (a
// failure row) and the QR code has nothing to say, so there is nothing to
// check.
std::optional<std::vector<std::string>> failed_checks(const Record& record);

// Whether an 18-character unified social credit code ends in the check
// character its first 17 give (GB 32100-2015). No value when `id` is not
// judged: another length (an older 15- or 20-character taxpayer ID), a
// character outside the code's alphabet, or a valid resident ID number,
// which a person buying as themselves gives instead.
std::optional<bool> credit_code_check_agrees(std::string_view id);

// Sets keys::Checks of one record as mark_checks does (a scan's row starting
// with kScanMark and its recognised fields); true when a check failed.
bool mark_check(Record& record);

// Sets keys::Checks of every record whose total was read to kAllAgree or to
// its failed checks joined by "；". Returns the positions of the records
// with failed checks.
std::vector<std::size_t> mark_checks(std::vector<Record>& records);

}  // namespace fapiao
