// The shared string table as it is laid out in records: counts, the cut of
// long strings across CONTINUE records and the EXTSST index.
#include "platform/xls/sst.h"

#include <gtest/gtest.h>

#include "platform/xls/records.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {
namespace {

struct Laid {
  std::uint16_t type;
  std::size_t offset;  // of the record header in the stream
  Bytes body;
};

// Splits written records back into (type, offset, body).
std::vector<Laid> split(const Bytes& bytes, std::size_t base) {
  std::vector<Laid> out;
  for (std::size_t pos = 0; pos < bytes.size();) {
    Record r = read_record(bytes, pos);
    out.push_back({r.type, base + pos, r.body});
    pos += 4 + r.body.size();
  }
  return out;
}

SstEntry plain(std::u16string text) { return SstEntry{std::move(text), false, false, {}, {}}; }

std::vector<SstEntry> round_trip(const std::vector<Laid>& records) {
  std::vector<ByteView> bodies;
  for (const auto& r : records) bodies.emplace_back(r.body);
  return read_sst(bodies);
}

TEST(Sst, CountsAndStringForms) {
  const auto out = write_sst({plain(u"ab"), plain(u"发"), plain(u"")}, 5, 0);
  const auto records = split(out.sst, 0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, rt::kSst);
  const Bytes want = {5, 0, 0, 0,    3,    0, 0, 0,  // cstTotal, cstUnique
                      2, 0, 0, 'a',  'b',            // compressed
                      1, 0, 1, 0xD1, 0x53,           // U+53D1 as UTF-16LE
                      0, 0, 0};                      // the empty string
  EXPECT_EQ(records[0].body, want);
}

struct LongCase {
  const char* name;
  std::u16string text;
  std::uint8_t flag;
};
void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class SstLong : public ::testing::TestWithParam<LongCase> {};

TEST_P(SstLong, CutAcrossContinueRecords) {
  const auto& c = GetParam();
  const auto out = write_sst({plain(c.text), plain(u"z")}, 2, 1000);
  const auto records = split(out.sst, 1000);
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].type, rt::kSst);
  std::size_t units = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_LE(records[i].body.size(), kMaxRecordBody);
    if (i > 0) {
      EXPECT_EQ(records[i].type, rt::kContinue);
    }
  }
  // Every record but the first starts with the flags byte of the rest of
  // the characters; the first is filled completely.
  units += (records[0].body.size() - 11) / (c.flag ? 2 : 1);
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_FALSE(records[i].body.empty());
    EXPECT_EQ(records[i].body[0], c.flag) << "record " << i;
    std::size_t chars = records[i].body.size() - 1;
    if (i + 1 == records.size()) chars -= 4;  // "z" follows in the last record
    units += chars / (c.flag ? 2 : 1);
  }
  EXPECT_EQ(units, c.text.size());
  const auto back = round_trip(records);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].text == c.text);
  EXPECT_TRUE(back[1].text == u"z");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SstLong,
    ::testing::Values(LongCase{"utf16", std::u16string(20000, u'长'), 0x01},
                      LongCase{"compressed", std::u16string(20000, u'a'), 0x00},
                      LongCase{"latin1", std::u16string(32767, u'\u00e9'), 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sst, FirstRecordSizesPinned) {
  // 8 bytes of counts and a 3-byte header leave 8213 bytes: 4106 UTF-16
  // units (8223 bytes) or 8213 compressed units (8224 bytes).
  auto wide = split(write_sst({plain(std::u16string(5000, u'长'))}, 1, 0).sst, 0);
  EXPECT_EQ(wide[0].body.size(), 8223u);
  EXPECT_EQ(wide[1].body.size(), 1u + 2 * (5000 - 4106));
  auto narrow = split(write_sst({plain(std::u16string(9000, u'a'))}, 1, 0).sst, 0);
  EXPECT_EQ(narrow[0].body.size(), 8224u);
  EXPECT_EQ(narrow[1].body.size(), 1u + 9000 - 8213);
}

TEST(Sst, NeverCutsASurrogatePair) {
  // 4105 units, then a pair whose high half would be the last unit to fit.
  std::u16string text(4105, u'长');
  text += u"\U0001F600";
  text += std::u16string(100, u'长');
  const auto records = split(write_sst({plain(text)}, 1, 0).sst, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].body.size(), 11u + 2 * 4105);
  const Bytes head(records[1].body.begin(), records[1].body.begin() + 5);
  EXPECT_EQ(head, (Bytes{0x01, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_TRUE(round_trip(records)[0].text == text);
}

TEST(Sst, StringHeaderNeverSplitFromItsFirstCharacter) {
  // The first string leaves 2 bytes: too few for "b"'s header and one
  // character, so "b" starts the CONTINUE, without a flags byte.
  const auto out = write_sst({plain(std::u16string(8211, u'a')), plain(u"b")}, 2, 0);
  const auto records = split(out.sst, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].body.size(), 8222u);
  EXPECT_EQ(records[1].body, (Bytes{1, 0, 0, 'b'}));
}

TEST(Sst, RichAndPhoneticDataCarriedThrough) {
  SstEntry rich{std::u16string(5000, u'长'), true, true, Bytes(4 * 3, 7), Bytes(30, 9)};
  const auto out = write_sst({rich, plain(u"x")}, 2, 0);
  const auto back = round_trip(split(out.sst, 0));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].rich && back[0].ext);
  EXPECT_EQ(back[0].runs, rich.runs);
  EXPECT_EQ(back[0].ext_data, rich.ext_data);
  EXPECT_TRUE(back[0].text == rich.text);
}

TEST(Sst, ExtSstPointsAtEveryBucketsFirstString) {
  for (std::size_t n : {0u, 1u, 9u, 1000u, 3000u}) {
    std::vector<SstEntry> entries;
    for (std::size_t i = 0; i < n; ++i)
      entries.push_back(plain(to_utf16("字符串" + std::to_string(i) + std::string(i % 700, 'x'))));
    const std::size_t base = 4321;
    const auto out = write_sst(entries, static_cast<std::uint32_t>(n), base);
    const auto records = split(out.sst, base);
    const auto ext = split(out.extsst, 0);
    ASSERT_EQ(ext.size(), 1u);
    ASSERT_EQ(ext[0].type, rt::kExtSst);
    ByteReader in(ext[0].body);
    const std::size_t bucket = in.u16();
    EXPECT_EQ(bucket, std::max<std::size_t>(n / 128 + 1, 8));
    const std::size_t buckets = (n + bucket - 1) / bucket;
    EXPECT_LE(buckets, 128u);
    ASSERT_EQ(in.remaining(), 8 * buckets);
    for (std::size_t b = 0; b < buckets; ++b) {
      const std::size_t ib = in.u32();
      const std::size_t cb = in.u16();
      EXPECT_EQ(in.u16(), 0);
      // The record holding that offset starts cb bytes earlier; the string's
      // character count sits at ib.
      const auto holder = std::find_if(records.begin(), records.end(),
                                       [&](const Laid& r) { return r.offset + cb == ib; });
      ASSERT_NE(holder, records.end()) << "bucket " << b;
      const std::size_t at = ib - holder->offset - 4;
      EXPECT_EQ(get_u16(holder->body, at), entries[b * bucket].text.size());
      if (b == 0) {
        EXPECT_EQ(cb, 12u);
      }
    }
  }
}

TEST(Sst, DamagedTablesAreStopErrors) {
  const std::vector<Bytes> cases = {
      {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},             // claims 4 billion strings
      {0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 'a'},           // 5 characters, 1 present
      {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x08, 9, 0, 'a'},  // 9 runs, none present
      {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},  // huge phonetic block
      {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a'},                             // half a UTF-16 unit
  };
  for (const auto& body : cases) {
    std::vector<ByteView> bodies{ByteView(body)};
    EXPECT_THROW(read_sst(bodies), StopError);
  }
}

}  // namespace
}  // namespace fapiao::xls
