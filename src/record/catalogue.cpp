/*
 * Holds the tables of field keys and titles that records and lookups rely on, together with two
 * small searches over them. The key arrays are computed from the field tables, so keys and their
 * order are written down once. The Record constructor walks kInvoiceKeys to complete each record
 * and asks is_amount_key which values to turn into numbers.
 */
#include "record/catalogue.h"

namespace fapiao {

// Readers write these keys as literals, so renaming one here alone would leave the reader's value
// under the old key and add an empty one under the new. The size must match the rows: a row too
// many does not compile, a row too few leaves an empty key at the end.
const std::array<CatalogueEntry, 34> kInvoiceFields = {{
    {"fileName", "文件名"},
    {"fileType", "文件类型"},
    {"headline", "发票标题"},
    {"DocID", "文件ID"},
    {"InvoiceCode", "发票代码"},
    {"InvoiceNo", "发票号码"},
    {"TypeCode", "发票类型代码"},
    {"IssueDate", "开票日期"},
    {"InvoiceCheckCode", "校验码"},
    {"MachineNo", "机器编号"},
    {"TaxControlCode", "密码区"},
    {"BuyerName", "购买方名称"},
    {"BuyerTaxID", "购买方纳税人识别号"},
    {"BuyerAddrTel", "购买方地址、电话"},
    {"BuyerFinancialAccount", "购买方开户行及账号"},
    {"Tpvn", "？暂时未知Tpvn"},
    {"SellerName", "销售方名称"},
    {"SellerTaxID", "销售方纳税人识别号"},
    {"SellerAddrTel", "销售方地址、电话"},
    {"SellerFinancialAccount", "销售方开户行及账号"},
    {"Issuea1", "？暂时未知Issuea1"},
    {"Issuea2", "？暂时未知Issuea2"},
    {"TaxInclusiveTotalAmount", "价税合计"},
    {"Note", "备注"},
    {"InvoiceClerk", "开票人"},
    {"Payee", "收款人"},
    {"Checker", "复核人"},
    {"TaxTotalAmount", "税额合计"},
    {"TaxExclusiveTotalAmount", "不含税金额"},
    {"GraphCode", "二维码中的值"},
    {"InvoiceSIA1", "？暂时未知InvoiceSIA1"},
    {"InvoiceSIA2", "？暂时未知InvoiceSIA2"},
    {"Signature", "签名"},
    {"GoodsInfos", "货物清单"},
}};

const std::array<std::string_view, 34> kInvoiceKeys = [] {
  std::array<std::string_view, 34> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kInvoiceFields[i].key;
  return keys;
}();

const std::array<CatalogueEntry, 9> kGoodsFields = {{
    {"orderNo", "序号"},
    {"Item", "项目名称"},
    {"Specification", "规格型号"},
    {"MeasurementDimension", "单位"},
    {"Quantity", "数量"},
    {"Price", "单价"},
    {"Amount", "金额"},
    {"TaxScheme", "税率"},
    {"TaxAmount", "税额"},
}};

const std::array<std::string_view, 9> kGoodsKeys = [] {
  std::array<std::string_view, 9> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kGoodsFields[i].key;
  return keys;
}();

// These are keys of the invoice itself; the goods-line keys Amount and TaxAmount are not among
// them.
const std::array<std::string_view, 3> kAmountKeys = {"TaxInclusiveTotalAmount", "TaxTotalAmount",
                                                     "TaxExclusiveTotalAmount"};

// The match is exact, with no trimming, and an unknown title gives no value.
std::optional<std::string> key_for_title(std::string_view title) {
  for (const auto& entry : kInvoiceFields)
    if (entry.title == title) return std::string(entry.key);
  return std::nullopt;
}

bool is_amount_key(std::string_view key) {
  for (auto k : kAmountKeys)
    if (k == key) return true;
  return false;
}

}  // namespace fapiao
