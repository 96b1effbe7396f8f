// The field rules of the PDF invoice reader. Each reads the head text, the
// tail text or the whole page text (see page_text.h) and either gives its
// value or stops the run with a StopError naming what it missed.
#pragma once

#include <string>
#include <string_view>

#include "readers/classic_pdf/unlabelled_header.h"
#include "record/record.h"
#include "util/error.h"

namespace fapiao {

// Runs `rule`; with `per_field`, a rule that stops on the input (a label or
// value not found) leaves its field as it was and the reading goes on.
template <class Rule>
void field_rule(bool per_field, Rule&& rule) {
  if (!per_field) {
    rule();
    return;
  }
  try {
    rule();
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
  }
}

struct Party {
  std::string name;
  std::string tax_id;
};

// Header and buyer, from the head text.
std::string read_machine_no(std::string_view txt_h);
std::string read_headline(std::string_view txt_h);
std::string read_invoice_code(std::string_view txt_h);
std::string read_invoice_no(std::string_view txt_h);
std::string read_issue_date(std::string_view txt_h);
std::string read_check_code(std::string_view txt_h);
// Name and tax number together: the tax-number rule may take them both from
// the name.
Party read_buyer(std::string_view txt_h);
std::string read_buyer_addr_tel(std::string_view txt_h);
std::string read_buyer_account(std::string_view txt_h);
// With HeaderLabels::may_be_missing, a header value whose label is not on the
// page is the one read_unlabelled_header finds, and stops only when that is
// empty too.
void read_header_and_buyer(std::string_view txt_h, RecordMap& record,
                           HeaderLabels labels = HeaderLabels::required);

// Amounts. The tax total is a number or a text holding "*" (tax exempt).
double read_tax_inclusive_total(std::string_view txt, std::string_view txt_t);
Value read_tax_total(std::string_view txt_h);
void read_amounts(std::string_view txt, std::string_view txt_h, std::string_view txt_t,
                  RecordMap& record, bool per_field = false);
// The total in words as printed (价税合计（大写）), or the empty text.
std::string read_amount_in_words(std::string_view txt);

// Seller and signatories, from the tail text.
// The seller's address and telephone when its line is not found.
inline constexpr std::string_view kSellerAddrTelNotFound = "未找到";
Party read_seller(std::string_view txt_t);
std::string read_seller_addr_tel(std::string_view txt_t);
std::string read_seller_account(std::string_view txt_t);
void read_seller_fields(std::string_view txt_t, RecordMap& record, bool per_field = false);
std::string read_invoice_clerk(std::string_view txt_t);
std::string read_payee(std::string_view txt_t);
std::string read_checker(std::string_view txt_t);
void read_signatories(std::string_view txt_t, RecordMap& record, bool per_field = false);

}  // namespace fapiao
