/*
 * Pairs each record key with its Chinese title and answers two linear lookups, one over the
 * invoice titles and one over the amount keys. The tables are built as constants, checked during
 * compilation against the key order in keys.h, and then copied into the exported arrays. A key
 * added, removed or moved in one place alone therefore stops the build.
 */
#include "record/catalogue.h"

namespace fapiao {

namespace {

constexpr std::array<CatalogueEntry, 34> kInvoice = {{
    {keys::fileName, "文件名"},
    {keys::fileType, "文件类型"},
    {keys::headline, "发票标题"},
    {keys::DocID, "文件ID"},
    {keys::InvoiceCode, "发票代码"},
    {keys::InvoiceNo, "发票号码"},
    {keys::TypeCode, "发票类型代码"},
    {keys::IssueDate, "开票日期"},
    {keys::InvoiceCheckCode, "校验码"},
    {keys::MachineNo, "机器编号"},
    {keys::TaxControlCode, "密码区"},
    {keys::BuyerName, "购买方名称"},
    {keys::BuyerTaxID, "购买方纳税人识别号"},
    {keys::BuyerAddrTel, "购买方地址、电话"},
    {keys::BuyerFinancialAccount, "购买方开户行及账号"},
    {keys::Tpvn, "？暂时未知Tpvn"},
    {keys::SellerName, "销售方名称"},
    {keys::SellerTaxID, "销售方纳税人识别号"},
    {keys::SellerAddrTel, "销售方地址、电话"},
    {keys::SellerFinancialAccount, "销售方开户行及账号"},
    {keys::Issuea1, "？暂时未知Issuea1"},
    {keys::Issuea2, "？暂时未知Issuea2"},
    {keys::TaxInclusiveTotalAmount, "价税合计"},
    {keys::Note, "备注"},
    {keys::InvoiceClerk, "开票人"},
    {keys::Payee, "收款人"},
    {keys::Checker, "复核人"},
    {keys::TaxTotalAmount, "税额合计"},
    {keys::TaxExclusiveTotalAmount, "不含税金额"},
    {keys::GraphCode, "二维码中的值"},
    {keys::InvoiceSIA1, "？暂时未知InvoiceSIA1"},
    {keys::InvoiceSIA2, "？暂时未知InvoiceSIA2"},
    {keys::Signature, "签名"},
    {keys::GoodsInfos, "货物清单"},
}};

constexpr std::array<CatalogueEntry, 9> kGoods = {{
    {keys::orderNo, "序号"},
    {keys::Item, "项目名称"},
    {keys::Specification, "规格型号"},
    {keys::MeasurementDimension, "单位"},
    {keys::Quantity, "数量"},
    {keys::Price, "单价"},
    {keys::Amount, "金额"},
    {keys::TaxScheme, "税率"},
    {keys::TaxAmount, "税额"},
}};

// Compares position by position. N is deduced from both arrays, so tables of unequal length do not
// compile at all. The titles themselves are not checked.
template <std::size_t N>
constexpr bool same_keys(const std::array<CatalogueEntry, N>& fields,
                         const std::array<Key, N>& keys) {
  for (std::size_t i = 0; i < N; ++i)
    if (fields[i].key != keys[i]) return false;
  return true;
}
static_assert(same_keys(kInvoice, kInvoiceKeys), "titles out of step with keys.h");
static_assert(same_keys(kGoods, kGoodsKeys), "titles out of step with keys.h");

}  // namespace

// Initialised from constants, so both exported arrays hold their values before any dynamic
// initialiser in another source file can read them.
const std::array<CatalogueEntry, 34> kInvoiceFields = kInvoice;
const std::array<CatalogueEntry, 9> kGoodsFields = kGoods;

// Matches byte for byte: a title with an added space, or a goods title such as 数量, gives no value.
std::optional<Key> key_for_title(std::string_view title) {
  for (const auto& entry : kInvoiceFields)
    if (entry.title == title) return entry.key;
  return std::nullopt;
}

bool is_amount_key(Key key) {
  for (auto k : kAmountKeys)
    if (k == key) return true;
  return false;
}

}  // namespace fapiao
