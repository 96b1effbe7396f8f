// A reader turns a fault of its input into its message; a fault of the run
// (memory, I/O, this program) thrown inside its rules passes through it.
#include <gtest/gtest.h>

#include "readers/choose.h"
#include "util/error.h"

namespace fapiao::readers {
namespace {

// Arms the fault point for one reading and disarms it whatever happens.
struct Armed {
  explicit Armed(ErrorKind kind) { fault_point::arm(kind); }
  ~Armed() { fault_point::disarm(); }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
};

TEST(FaultKinds, ARunFaultInsideAReadersRulesIsNeverItsRow) {
  // Each fixture passes a fault point inside the code its family guards
  // with a catch (the rules of the layout, the goods lines, the note).
  const char* const fixtures[] = {
      FAPIAO_FIXTURES "/digital_pdf/horizontal.pdf",
      FAPIAO_FIXTURES "/digital_xml/full.xml",
      FAPIAO_FIXTURES "/digital_ofd/tags_template.ofd",
      FAPIAO_FIXTURES "/ofd/layout_page.ofd",
  };
  for (const char* fixture : fixtures) {
    for (const ErrorKind kind : {ErrorKind::system, ErrorKind::internal}) {
      SCOPED_TRACE(std::string(fixture) + " " + std::string(error_kind_name(kind)));
      Armed armed(kind);
      try {
        read_file(fixture);
        ADD_FAILURE() << "read as a row";
      } catch (const StopError& e) {
        EXPECT_EQ(e.kind(), kind);
        EXPECT_EQ(e.detail(), "注入的故障");
      }
    }
    // The same point with a fault of the input is the family's own business:
    // the fault was reached and the file still gives a row.
    SCOPED_TRACE(fixture);
    Armed armed(ErrorKind::format);
    EXPECT_NO_THROW(read_file(fixture));
    EXPECT_FALSE(fault_point::is_armed());
  }
}

}  // namespace
}  // namespace fapiao::readers
