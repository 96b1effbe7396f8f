/*
 * Checks how members are read from OFD archives, opened from a path or from bytes in memory. A
 * read ends in one of three ways, and callers depend on the difference: the data, an empty
 * optional when the member is absent or encrypted, or a StopError when the input is damaged,
 * ambiguous or too large. Opening catches a broken container, while a fault in one member shows
 * only when that member is read, so the rest of the archive stays usable.
 */
#include "platform/zip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "util/error.h"

namespace fapiao::zip {
namespace {

const std::string kDir = FAPIAO_FIXTURES "/ofd/";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ZipArchive, ReadsMembersByExactName) {
  // Both ways of opening go into one list, so the same expectations hold for a path and for bytes
  // in memory.
  std::vector<Archive> archives;
  archives.push_back(Archive::open_file(kDir + "basic.ofd"));
  archives.push_back(Archive::open_memory(slurp(kDir + "basic.ofd")));
  for (const auto& archive : archives) {
    auto data = archive.read_member("Doc_0/Attachs/original_invoice.xml");
    // Fatal on purpose: the next line dereferences the optional.
    ASSERT_TRUE(data);
    EXPECT_NE(data->find("<fp:InvoiceNo>12345678</fp:InvoiceNo>"), std::string::npos);
    EXPECT_FALSE(archive.read_member("doc_0/attachs/original_invoice.xml"));  // letter case counts
    EXPECT_FALSE(archive.read_member("Doc_0/Attachs/"));
    EXPECT_FALSE(archive.read_member("original_invoice.xml"));
    EXPECT_TRUE(archive.has_member("Doc_0/Attachs/original_invoice.xml"));
    EXPECT_FALSE(archive.has_member("doc_0/attachs/original_invoice.xml"));
    EXPECT_FALSE(archive.has_member("original_invoice.xml"));
  }
}

TEST(ZipArchive, EncryptedMemberCannotBeOpenedButIsNoStop) {
  auto archive = Archive::open_file(kDir + "encrypted_attachment.ofd");
  // An encrypted member gives the same empty result as a missing one, so a caller can go on with
  // the other members, as the page read below shows.
  EXPECT_FALSE(archive.read_member("Doc_0/Attachs/original_invoice.xml"));
  EXPECT_TRUE(archive.read_member("Doc_0/Pages/Page_0/Content.xml"));
}

TEST(ZipArchive, DamagedOrHostileInputStops) {
  EXPECT_THROW(Archive::open_file(kDir + "not_zip.ofd"), StopError);
  EXPECT_THROW(Archive::open_file(kDir + "truncated.ofd"), StopError);
  EXPECT_THROW(Archive::open_file(kDir + "no-such-file.ofd"), StopError);
  EXPECT_THROW(Archive::open_file(kDir), StopError);  // a folder
  EXPECT_THROW(Archive::open_memory(""), StopError);

  // Opening succeeds here, since the bad checksum belongs to a single member: the page still
  // reads, and only the attachment stops.
  auto crc = Archive::open_file(kDir + "crc_error.ofd");
  EXPECT_TRUE(crc.read_member("Doc_0/Pages/Page_0/Content.xml"));
  EXPECT_THROW(crc.read_member("Doc_0/Attachs/original_invoice.xml"), StopError);
}

// Of two members with one name, libzip would give the first and another tool
// perhaps the second: neither is read as the member, and the stop says why.
TEST(ZipArchive, TwoMembersWithTheAttachmentsNameAreRefused) {
  std::vector<Archive> archives;
  archives.push_back(Archive::open_file(kDir + "duplicate_attachment.ofd"));
  archives.push_back(Archive::open_memory(slurp(kDir + "duplicate_attachment.ofd")));
  for (const auto& archive : archives) {
    try {
      archive.read_member("Doc_0/Attachs/original_invoice.xml");
      ADD_FAILURE() << "the first of two members was read";
    } catch (const StopError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::format);
      // The message has to carry both the count and the full member name, so the user can see
      // which entry is ambiguous.
      EXPECT_NE(e.detail().find("2 个名为 Doc_0/Attachs/original_invoice.xml 的成员"),
                std::string::npos)
          << e.detail();
    }
    EXPECT_TRUE(archive.read_member("Doc_0/Pages/Page_0/Content.xml"));  // the other members
  }
}

TEST(ZipArchive, UncompressedSizeIsCapped) {
  for (const char* name : {"oversized.ofd", "oversized_lying.ofd"}) {
    auto archive = Archive::open_file(kDir + name);
    try {
      // No limit is passed, so the default cap applies, and the message names it as 64 MiB.
      archive.read_member("Doc_0/Attachs/original_invoice.xml");
      ADD_FAILURE() << name << " was read whole";
    } catch (const StopError& e) {
      EXPECT_NE(e.detail().find("64 MiB"), std::string::npos) << e.detail();
    }
  }
  // The cap applies to what is inflated, whatever the header says.
  auto small = Archive::open_file(kDir + "basic.ofd");
  // The second argument replaces the default cap. This member reads normally in the first test,
  // but it is longer than 100 bytes and so stops here.
  EXPECT_THROW(small.read_member("Doc_0/Attachs/original_invoice.xml", 100), StopError);
}

}  // namespace
}  // namespace fapiao::zip
