// The reader contract. Every file is opened once (readers/choose.h): its
// first bytes say which container it is, the container is opened, and the
// first reader family that accepts the opened file reads it into a record
// map. A family lives in a folder of its own beside this header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "page/page.h"
#include "platform/zip.h"
#include "record/record.h"

namespace fapiao::readers {

// What a file's first bytes announce.
enum class Format { pdf, ofd, xml };

// An input file, opened once.
struct Source {
  std::string name;  // the file as the record's fileName gives it
  Format format = Format::pdf;
  std::optional<page::Page> page;       // Format::pdf: the first page
  std::optional<zip::Archive> archive;  // Format::ofd: the zip container
  std::string bytes;                    // Format::xml: the whole file; a PDF from memory: its bytes
};

// One reader family. `accepts` looks at the opened file only; `read` gives
// the record map, with expected failures as messages inside it, and throws
// StopError for anything else.
struct Reader {
  std::string_view name;
  bool (*accepts)(const Source& source);
  RecordMap (*read)(const Source& source);
};

}  // namespace fapiao::readers
