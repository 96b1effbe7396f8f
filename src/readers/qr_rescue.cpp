#include "readers/qr_rescue.h"

#include <algorithm>
#include <vector>

#include "record/keys.h"
#include "record/qr_text.h"
#include "util/money.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::readers {

namespace {

bool empty_at(const RecordMap& record, Key key) {
  const Value* value = field(record, key);
  if (!value || std::holds_alternative<std::monostate>(*value)) return true;
  const auto* text = std::get_if<std::string>(value);
  return text && is_white_space_only(*text);
}

// "页面文字无法读取：发票代码、号码、日期和金额取自二维码", naming only what the
// QR gave (the Shenzhen form carries no code and no date).
std::string rescue_title(const TextList& filled) {
  const auto has = [&](std::string_view title) {
    return std::find(filled.begin(), filled.end(), title) != filled.end();
  };
  std::vector<std::string> names;
  if (has("发票代码")) names.emplace_back("发票代码");
  if (has("发票号码")) names.emplace_back(names.empty() ? "发票号码" : "号码");
  if (has("开票日期")) names.emplace_back("日期");
  if (has("价税合计") || has("不含税金额")) names.emplace_back("金额");
  std::string title = "页面文字无法读取：";
  for (std::size_t i = 0; i < names.size(); ++i)
    title += (i == 0 ? "" : i + 1 == names.size() ? "和" : "、") + names[i];
  return title + "取自二维码";
}

}  // namespace

void take_qr(RecordMap& record, std::string_view qr_text) {
  if (qr_text.empty()) return;
  record[keys::QrText] = std::string(qr_text);
  if (!empty_at(record, keys::InvoiceNo)) return;
  const QrFields qr = parse_qr_text(qr_text);
  if (!qr_form_is_read(qr.form) || qr.number.empty()) return;

  TextList filled;
  const auto fill = [&](Key key, const char* title, const std::string& value) {
    if (value.empty() || !empty_at(record, key)) return;
    record[key] = value;
    filled.emplace_back(title);
  };
  fill(keys::InvoiceCode, "发票代码", qr.code);
  fill(keys::InvoiceNo, "发票号码", qr.number);
  if (!qr.date.empty())
    fill(keys::IssueDate, "开票日期",
         printed_date(qr.date.substr(0, 4) + "-" + qr.date.substr(4, 2) + "-" + qr.date.substr(6)));
  if (qr.amount_cents) {
    if (qr.amount_inclusive)
      fill(keys::TaxInclusiveTotalAmount, "价税合计", cents_text(*qr.amount_cents));
    else
      fill(keys::TaxExclusiveTotalAmount, "不含税金额", cents_text(*qr.amount_cents));
  }
  fill(keys::InvoiceCheckCode, "校验码", qr.check_code);
  record[keys::headline] = rescue_title(filled);
  record[keys::QrFilled] = std::move(filled);
}

}  // namespace fapiao::readers
