// Invoices that carry text nobody sees, or draw their text over itself, read
// as printed, whichever family reads them. The fixtures come from
// tests/fixtures/make_text_layer_fixtures.py.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "readers/choose.h"
#include "readers/reader.h"
#include "readers/record_text.h"
#include "record/keys.h"

namespace fapiao {
namespace {

using test_support::text;

struct Case {
  const char* file;
  std::string number;
  double total;
  bool scan_layer;
};

class TextLayer : public ::testing::TestWithParam<Case> {};

TEST_P(TextLayer, ReadsWhatThePagePrints) {
  const Case& c = GetParam();
  const RecordMap record =
      readers::read_file(std::string(FAPIAO_FIXTURES) + "/text_layer/" + c.file);
  EXPECT_EQ(text(record, keys::InvoiceNo), c.number);
  const auto* total = std::get_if<double>(field(record, keys::TaxInclusiveTotalAmount));
  ASSERT_NE(total, nullptr);
  EXPECT_DOUBLE_EQ(*total, c.total);
  EXPECT_EQ(text(record, keys::ScanTextLayer),
            c.scan_layer ? std::string(readers::kScanTextLayerCheck) : "<absent>");
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextLayer,
    ::testing::Values(
        // Another number and total drawn invisibly over the printed ones.
        Case{"invisible_over.pdf", "51142414", 53.4, false},
        // Another number in white, its digits between the printed ones.
        Case{"white_over.pdf", "51142414", 53.4, false},
        Case{"clipped_over.pdf", "51142414", 53.4, false},
        // The printed total under a white box that shows another: the shown one.
        Case{"covered_over.pdf", "51142414", 88.4, false},
        Case{"drawn_thrice.pdf", "51142414", 53.4, false},
        // A searchable scan is read, and its row says where the text came from.
        Case{"searchable_scan.pdf", "51142414", 53.4, true},
        // The OFD layout: a number drawn unfilled, or in white.
        Case{"invisible_over.ofd", "51142414", 55.8, false},
        Case{"white_over.ofd", "51142414", 55.8, false}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace fapiao
