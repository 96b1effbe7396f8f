/*
 * Defines the column catalogues and brings what readers return into their shape. A record gains
 * the invoice keys it lacks, and goods lines the goods keys they lack, as empty texts; amounts
 * that parse become doubles on the way. The key order arrays are derived from the catalogues, so
 * keys and titles are kept in one place, and GoodsInfo::text() follows that same order.
 */
#include "eInvoice/eInvoice.h"

#include "util/numbers.h"

namespace fapiao {

// The order here is the order of invoice_col_order. The size is part of the type: with fewer
// entries the code still compiles, and the remainder would be entries with an empty key.
const std::array<CatalogueEntry, 34> invoice_col_info = {{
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

// Must stay below invoice_col_info: globals of one source file are initialised from top to bottom,
// and this lambda reads the catalogue.
const std::array<std::string_view, 34> invoice_col_order = [] {
  std::array<std::string_view, 34> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = invoice_col_info[i].key;
  return keys;
}();

const std::array<CatalogueEntry, 9> goods_col_info = {{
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

const std::array<std::string_view, 9> goods_col_order = [] {
  std::array<std::string_view, 9> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = goods_col_info[i].key;
  return keys;
}();

const std::array<std::string_view, 3> amount_fields = {
    "TaxInclusiveTotalAmount", "TaxTotalAmount", "TaxExclusiveTotalAmount"};

namespace {

template <std::size_t N>
std::optional<std::string> find_key(const std::array<CatalogueEntry, N>& d, std::string_view val) {
  for (const auto& entry : d)
    if (entry.title == val) return std::string(entry.key);
  return std::nullopt;
}

bool is_amount_field(std::string_view key) {
  for (auto k : amount_fields)
    if (k == key) return true;
  return false;
}

}  // namespace

std::optional<std::string> get_key_by_val(const std::array<CatalogueEntry, 34>& d,
                                          std::string_view val) {
  return find_key(d, val);
}
std::optional<std::string> get_key_by_val(const std::array<CatalogueEntry, 9>& d,
                                          std::string_view val) {
  return find_key(d, val);
}

eInvoice::eInvoice(RecordMap map) : col_dict(std::move(map)) {
  for (auto key_view : invoice_col_order) {
    const std::string key(key_view);
    auto it = col_dict.find(key);
    // Only a missing key is filled. A present one that holds no value stays so, and keys outside
    // the catalogue remain in the map.
    if (it == col_dict.end()) it = col_dict.emplace(key, std::string()).first;
    if (!is_amount_field(key)) continue;
    // Only texts convert; a double stays, lists and no value stay unchanged.
    if (const auto* text = std::get_if<std::string>(&it->second)) {
      // A text that does not parse stays a text, so code using an amount must expect either type.
      if (auto number = parse_number(*text)) it->second = *number;
    }
  }
}

namespace {

// An empty list becomes one line of empty texts, which is why goods are never without a line
// afterwards.
void complete_lines(GoodsList& goods) {
  if (goods.empty()) goods.emplace_back();
  for (auto& line : goods)
    for (auto key : goods_col_order)
      if (!line.contains(std::string(key))) line.set(std::string(key), std::string());
}

}  // namespace

// Changes the caller's value when it is a list; any other value is left as it was.
GoodsInfo::GoodsInfo(Value& goods_value) {
  if (auto* list = std::get_if<GoodsList>(&goods_value)) {
    // The record's own lines gain the missing keys.
    complete_lines(*list);
    // A copy, so later changes to `goods` do not reach the record.
    goods = *list;
  } else {
    // The member is still empty here, so this yields the single blank line.
    complete_lines(goods);
  }
}

GoodsInfo::GoodsInfo(GoodsList list) : goods(std::move(list)) { complete_lines(goods); }

std::string goods_value_text(const GoodsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  // Text and whole number are ruled out above, so only the double is left for std::get.
  return format_double(std::get<double>(v));
}

std::string GoodsInfo::text() const {
  std::string out;
  for (const auto& line : goods) {
    for (auto key : goods_col_order) {
      // The mark precedes each field, even an empty one, so positions stay fixed: order number 1
      // and item 纸 with nothing else give "ψ1ψ纸" followed by seven bare marks.
      out += "ψ";
      if (const auto* v = line.find(std::string(key))) out += goods_value_text(*v);
    }
    out += '\n';
  }
  return out;
}

}  // namespace fapiao
