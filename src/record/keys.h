// The keys of the record map, each with a name. A Key is made from a text at
// compile time only when the text is listed here, so a misspelt or new key
// does not build; a text read from a file becomes a Key through Key::find.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace fapiao {

namespace key_lists {

// The 34 invoice fields in catalogue order (catalogue.h gives their titles).
inline constexpr std::array<std::string_view, 34> kInvoice = {
    "fileName",
    "fileType",
    "headline",
    "DocID",
    "InvoiceCode",
    "InvoiceNo",
    "TypeCode",
    "IssueDate",
    "InvoiceCheckCode",
    "MachineNo",
    "TaxControlCode",
    "BuyerName",
    "BuyerTaxID",
    "BuyerAddrTel",
    "BuyerFinancialAccount",
    "Tpvn",
    "SellerName",
    "SellerTaxID",
    "SellerAddrTel",
    "SellerFinancialAccount",
    "Issuea1",
    "Issuea2",
    "TaxInclusiveTotalAmount",
    "Note",
    "InvoiceClerk",
    "Payee",
    "Checker",
    "TaxTotalAmount",
    "TaxExclusiveTotalAmount",
    "GraphCode",
    "InvoiceSIA1",
    "InvoiceSIA2",
    "Signature",
    "GoodsInfos",
};

// The 9 fields of a goods line in catalogue order.
inline constexpr std::array<std::string_view, 9> kGoods = {
    "orderNo", "Item",      "Specification", "MeasurementDimension", "Quantity", "Price",
    "Amount",  "TaxScheme", "TaxAmount",
};

// Side values beside the catalogue fields: no report column of their own
// (the run's two columns aside), but the run's checks and summary read them.
inline constexpr std::array<std::string_view, 11> kSide = {
    // The total in words as the invoice prints it (价税合计（大写）), PDFs only.
    "AmountInWords",
    // The run's check result (report/checks.h), a column a template may name.
    "Checks",
    // The file name of the invoice this one repeats (report/duplicates.h),
    // a column a template may name.
    "DuplicateOf",
    // Where a railway ticket's attached XBRL and its printed page disagree
    // (the XBRL's values are kept), one text per field; the checks list them.
    "XbrlPageDifferences",
    // The text of the QR code printed on the file's page (record/qr_text.h),
    // which the checks compare with what was read.
    "QrText",
    // The titles of the fields taken from the QR code where the page's text
    // gave no invoice number; the checks name them.
    "QrFilled",
    // Where a repeat's fields differ from the earlier file of its invoice
    // (report/duplicates.h), in words; the checks list it.
    "DuplicateDifferences",
    // Where a classic OFD's printed page disagrees with its data attachment
    // (the data is kept), in words; the checks list it.
    "PageDataDifferences",
    // The reader family that read the file (readers/choose.cpp), for the
    // JSON export.
    "ReaderFamily",
    // Set where the page's only text was an invisible layer over a scanned
    // image (page/seen.h): what was read is the scanner's reading, which the
    // checks ask to be checked against the image.
    "ScanTextLayer",
    // The titles of the fields of a scan or photo whose values came from
    // text recognition (readers/qr_rescue.h); the checks name them.
    "OcrFields",
};

}  // namespace key_lists

// A key of the record map or of a goods line. Compares as its text, so a
// map keyed by Key keeps the order a map keyed by the texts would.
class Key {
 public:
  // Implicit, so that a listed literal serves where a Key is wanted; does not
  // compile for a text that is in none of the lists above.
  consteval Key(const char* text) : text_(listed(text)) {}

  // The key spelt `text`, if it is listed (for texts read from a file).
  static constexpr std::optional<Key> find(std::string_view text) {
    if (const auto entry = entry_of(text)) return Key(*entry);
    return std::nullopt;
  }

  constexpr std::string_view text() const { return text_; }

  friend std::ostream& operator<<(std::ostream& out, const Key& key) { return out << key.text_; }
  friend constexpr bool operator==(const Key& a, const Key& b) { return a.text_ == b.text_; }
  friend constexpr std::strong_ordering operator<=>(const Key& a, const Key& b) {
    return a.text_.compare(b.text_) <=> 0;
  }

 private:
  constexpr explicit Key(std::string_view entry) : text_(entry) {}

  // The listed text equal to `text` (a value, not a pointer into the lists:
  // GCC's undefined-behaviour checks refuse comparing such pointers at
  // compile time).
  static constexpr std::optional<std::string_view> entry_of(std::string_view text) {
    for (const auto& entry : key_lists::kInvoice)
      if (entry == text) return entry;
    for (const auto& entry : key_lists::kGoods)
      if (entry == text) return entry;
    for (const auto& entry : key_lists::kSide)
      if (entry == text) return entry;
    return std::nullopt;
  }
  // Not constexpr: reaching it while building a Key at compile time is the
  // error that names a key missing from the lists.
  static void text_is_no_record_key() {}
  static consteval std::string_view listed(std::string_view text) {
    const auto entry = entry_of(text);
    if (!entry) text_is_no_record_key();
    return *entry;
  }

  std::string_view text_;
};

// The keys of listed texts (`value()` refuses any other).
template <std::size_t N>
constexpr std::array<Key, N> keys_of(const std::array<std::string_view, N>& texts) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Key, N>{Key::find(texts[I]).value()...};
  }
  (std::make_index_sequence<N>());
}

// The invoice keys and the goods keys in catalogue order.
inline constexpr std::array<Key, 34> kInvoiceKeys = keys_of(key_lists::kInvoice);
inline constexpr std::array<Key, 9> kGoodsKeys = keys_of(key_lists::kGoods);

// Each key by name.
namespace keys {
inline constexpr Key fileName = "fileName";
inline constexpr Key fileType = "fileType";
inline constexpr Key headline = "headline";
inline constexpr Key DocID = "DocID";
inline constexpr Key InvoiceCode = "InvoiceCode";
inline constexpr Key InvoiceNo = "InvoiceNo";
inline constexpr Key TypeCode = "TypeCode";
inline constexpr Key IssueDate = "IssueDate";
inline constexpr Key InvoiceCheckCode = "InvoiceCheckCode";
inline constexpr Key MachineNo = "MachineNo";
inline constexpr Key TaxControlCode = "TaxControlCode";
inline constexpr Key BuyerName = "BuyerName";
inline constexpr Key BuyerTaxID = "BuyerTaxID";
inline constexpr Key BuyerAddrTel = "BuyerAddrTel";
inline constexpr Key BuyerFinancialAccount = "BuyerFinancialAccount";
inline constexpr Key Tpvn = "Tpvn";
inline constexpr Key SellerName = "SellerName";
inline constexpr Key SellerTaxID = "SellerTaxID";
inline constexpr Key SellerAddrTel = "SellerAddrTel";
inline constexpr Key SellerFinancialAccount = "SellerFinancialAccount";
inline constexpr Key Issuea1 = "Issuea1";
inline constexpr Key Issuea2 = "Issuea2";
inline constexpr Key TaxInclusiveTotalAmount = "TaxInclusiveTotalAmount";
inline constexpr Key Note = "Note";
inline constexpr Key InvoiceClerk = "InvoiceClerk";
inline constexpr Key Payee = "Payee";
inline constexpr Key Checker = "Checker";
inline constexpr Key TaxTotalAmount = "TaxTotalAmount";
inline constexpr Key TaxExclusiveTotalAmount = "TaxExclusiveTotalAmount";
inline constexpr Key GraphCode = "GraphCode";
inline constexpr Key InvoiceSIA1 = "InvoiceSIA1";
inline constexpr Key InvoiceSIA2 = "InvoiceSIA2";
inline constexpr Key Signature = "Signature";
inline constexpr Key GoodsInfos = "GoodsInfos";

inline constexpr Key orderNo = "orderNo";
inline constexpr Key Item = "Item";
inline constexpr Key Specification = "Specification";
inline constexpr Key MeasurementDimension = "MeasurementDimension";
inline constexpr Key Quantity = "Quantity";
inline constexpr Key Price = "Price";
inline constexpr Key Amount = "Amount";
inline constexpr Key TaxScheme = "TaxScheme";
inline constexpr Key TaxAmount = "TaxAmount";

inline constexpr Key AmountInWords = "AmountInWords";
inline constexpr Key Checks = "Checks";
inline constexpr Key DuplicateOf = "DuplicateOf";
inline constexpr Key XbrlPageDifferences = "XbrlPageDifferences";
inline constexpr Key QrText = "QrText";
inline constexpr Key QrFilled = "QrFilled";
inline constexpr Key DuplicateDifferences = "DuplicateDifferences";
inline constexpr Key PageDataDifferences = "PageDataDifferences";
inline constexpr Key ReaderFamily = "ReaderFamily";
inline constexpr Key ScanTextLayer = "ScanTextLayer";
inline constexpr Key OcrFields = "OcrFields";
}  // namespace keys

// TaxInclusiveTotalAmount, TaxTotalAmount, TaxExclusiveTotalAmount: the
// record turns their texts into numbers.
inline constexpr std::array<Key, 3> kAmountKeys = {
    keys::TaxInclusiveTotalAmount, keys::TaxTotalAmount, keys::TaxExclusiveTotalAmount};

}  // namespace fapiao
