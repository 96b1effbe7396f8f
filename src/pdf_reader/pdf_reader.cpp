// Placeholder until the PDF reader lands.
#include "pdf_reader/pdf_reader.h"

#include "util/error.h"

namespace fapiao {

std::string get_txt_from_pdf(const std::string& pdf_path) {
  throw StopError("读取PDF发票", "本版本尚不支持读取PDF文件", pdf_path);
}

RecordMap get_dtl_from_pdf(const std::string& pdf_path) {
  throw StopError("读取PDF发票", "本版本尚不支持读取PDF文件", pdf_path);
}

}  // namespace fapiao
