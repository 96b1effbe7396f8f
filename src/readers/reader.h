// The reader contract. Every file is opened once (readers/choose.h): its
// first bytes say which container it is, the container is opened, and the
// first reader family that accepts the opened file reads it into a record
// map. A family lives in a folder of its own beside this header.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "page/page.h"
#include "readers/ofd_layout/package.h"
#include "record/record.h"

namespace fapiao::readers {

// What a file's first bytes announce.
// An image file (JPEG, PNG, TIFF, BMP) is read as a scan.
enum class Format { pdf, ofd, xml, image };

// A first page that is only a picture (an image file, or a PDF page with no
// usable text layer): its characters came from text recognition.
struct Scan {
  std::string file_type;  // the file's own kind for the report: JPG, PNG, TIF, BMP, PDF
  std::string failure;    // why no text was recognised, when none was
};

// An input file, opened once. What one family parses while recognising it
// stays here for the next family and for the one that reads it: the PDF's
// first page (with the files it embeds) is loaded on opening, an OFD's
// members are parsed when first asked for and kept.
// What the checks say of a record read from a scan's invisible text layer
// (page::Page::text_from_scan_layer), kept in keys::ScanTextLayer.
inline constexpr std::string_view kScanTextLayerCheck = "页面文字取自扫描件的文字层，请核对";

struct Source {
  std::string name;  // the file as the record's fileName gives it
  Format format = Format::pdf;
  std::optional<page::Page> page;          // Format::pdf and image: the first page
  std::optional<ofd_layout::Package> ofd;  // Format::ofd: the container
  std::string bytes;  // Format::xml: the whole file; a PDF from memory: its bytes
  // Format::pdf: pages 2, 3, ... of the file, at most `max`, for a reader that
  // needs more than the first page. The engine that loads them stays with
  // whoever opened the file, so a family's rules need no PDF engine.
  std::vector<page::Page> (*later_pages)(const Source& source, int max) = nullptr;
  // Format::pdf: the first page's QR code found by rendering the page, for a
  // reader whose text layer gave no invoice number when the page's images
  // held no QR code (`page->qr` is empty): a code drawn as paths, or a scan.
  // A few milliseconds; asked for only then.
  std::optional<page::QrCode> (*render_qr)(const Source& source) = nullptr;
  // The first page is a picture: its text was recognised (readers/scan_page.h).
  std::optional<Scan> scan = std::nullopt;
};

// What a family shows fapiao-inspect of a file it reads: the steps its
// rules took, shown before the record, and what it found beside the page
// (an attachment), shown after it.
struct Shown {
  std::ostream& steps;
  std::ostream& beside;
};

// One reader family. `accepts` looks at the opened file only and lets only
// an input's fault (StopError::is_input_fault) count as "not mine"; `read`
// gives the record map, with expected failures as notices inside it, and
// throws StopError for anything else. The file name and type are set by the
// caller (choose.h). `inspect` shows what the family saw; false when a step
// failed (the failure is shown in its place and the next step still runs).
struct Reader {
  std::string_view name;
  bool (*accepts)(const Source& source);
  RecordMap (*read)(const Source& source);
  bool (*inspect)(const Source& source, const Shown& out);
};

}  // namespace fapiao::readers
