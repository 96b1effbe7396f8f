#include "readers/choose.h"

#include <array>

#include "platform/fs.h"
#include "platform/pdf.h"
#include "readers/air/reader.h"
#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/inspect.h"
#include "readers/classic_pdf/reader.h"
#include "readers/digital_ofd/inspect.h"
#include "readers/digital_ofd/reader.h"
#include "readers/digital_pdf/inspect.h"
#include "readers/digital_pdf/reader.h"
#include "readers/digital_xml/reader.h"
#include "readers/digital_xml/sniff.h"
#include "readers/fiscal/reader.h"
#include "readers/look_alike/reader.h"
#include "readers/qr_rescue.h"
#include "readers/railway/reader.h"
#include "readers/scan_page.h"
#include "record/keys.h"
#include "record/qr_text.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::readers {

namespace {

constexpr const char* kStep = "识别文件格式";

// The reader families, asked in this order. A new family is one line here.
// Look-alike documents are named after every family that reads a real
// invoice or receipt, and before the classic readers, which take any page.
constexpr std::array kReaders = {
    Reader{"air", air::accepts, air::read, air::inspect},
    Reader{"railway", railway::accepts, railway::read, railway::inspect},
    Reader{"digital_pdf", digital_pdf::accepts, digital_pdf::read, digital_pdf::inspect},
    Reader{"fiscal", fiscal::accepts, fiscal::read, fiscal::inspect},
    Reader{"digital_ofd", digital_ofd::accepts, digital_ofd::read, digital_ofd::inspect},
    Reader{"look_alike", look_alike::accepts, look_alike::read, look_alike::inspect},
    Reader{"classic_pdf", classic_pdf::accepts, classic_pdf::read, classic_pdf::inspect},
    Reader{"classic_ofd", classic_ofd::accepts, classic_ofd::read, classic_ofd::inspect},
    Reader{"digital_xml", digital_xml::accepts, digital_xml::read, nullptr},
};

const Reader& reader_named(std::string_view name) {
  for (const Reader& reader : kReaders)
    if (reader.name == name) return reader;
  throw StopError(ErrorKind::internal, kStep, "读取器表中没有 " + std::string(name));
}

// The QR code's type is the strongest sign of what a file is: stronger than
// a title, which a stray glyph, a badge, a re-saved page or a title drawn as
// paths can change. An OFD railway ticket or air itinerary whose page gives
// no title is left to the families.
const Reader* reader_by_qr(const Source& source) {
  // A picture's page is read with the PDF rules, as a scanned PDF's is.
  const std::optional<page::QrCode>* qr = nullptr;
  if (source.format != Format::ofd && source.page) qr = &source.page->qr;
  if (source.format == Format::ofd && source.ofd) qr = &source.ofd->qr();
  if (qr == nullptr || !*qr) return nullptr;
  const bool pdf = source.format != Format::ofd;
  switch (parse_qr_text((*qr)->text).form) {
    case QrForm::classic:
    case QrForm::blockchain:
      return &reader_named(pdf ? "classic_pdf" : "classic_ofd");
    case QrForm::digital:
      // A classic data attachment is the classic reader's, whatever the code says.
      if (!pdf && source.ofd->has_member(classic_ofd::kAttachmentMember)) return nullptr;
      return &reader_named(pdf ? "digital_pdf" : "digital_ofd");
    case QrForm::railway:
      return pdf ? &reader_named("railway") : nullptr;
    case QrForm::air:
      return pdf ? &reader_named("air") : nullptr;
    default:
      return nullptr;
  }
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

Format require_format(std::string_view head) {
  if (head.empty()) throw StopError(kStep, "文件是空的（0 字节），不是PDF或OFD文件");
  if (auto format = sniff(head)) return *format;
  throw StopError(kStep, "文件开头既不是PDF（%PDF）也不是OFD（zip压缩包），无法识别");
}

// The report's kind of an image file, from its first bytes.
std::string image_type(std::string_view head) {
  if (starts_with(head, "\xFF\xD8\xFF")) return "JPG";
  if (starts_with(head, "\x89PNG")) return "PNG";
  if (starts_with(head, "BM")) return "BMP";
  return "TIF";
}

// The resolution a page that is only a picture is rendered at to be read.
constexpr double kScanDpi = 300;

}  // namespace

std::optional<Format> sniff(std::string_view head) {
  if (starts_with(head, "PK\x03\x04") || starts_with(head, "PK\x05\x06")) return Format::ofd;
  // JPEG, PNG, TIFF (either byte order), BMP.
  if (starts_with(head, "\xFF\xD8\xFF") || starts_with(head, "\x89PNG\r\n\x1A\n") ||
      starts_with(head, std::string_view("II*\0", 4)) ||
      starts_with(head, std::string_view("MM\0*", 4)) ||
      (starts_with(head, "BM") && head.size() >= 26))
    return Format::image;
  if (head.substr(0, kSniffLength).find("%PDF") != std::string_view::npos) return Format::pdf;
  // UTF-8 or another encoding of XML (UTF-16, UTF-32, EBCDIC).
  if (digital_xml::starts_like_xml(head)) return Format::xml;
  return std::nullopt;
}

namespace {

// The first of the document's images that holds a QR code. An image that
// cannot be read is passed over: the page and its data are read all the same.
std::optional<page::QrCode> ofd_qr(const ofd_layout::Package& package) {
  constexpr std::size_t kMaxImages = 8;
  constexpr std::size_t kMaxImageBytes = std::size_t{4} << 20;
  try {
    for (const std::string& member : ofd_layout::image_members(package, kMaxImages)) {
      std::optional<std::string> bytes;
      try {
        bytes = package.archive().read_member(member, kMaxImageBytes);
      } catch (const StopError&) {
        continue;  // damaged or too large
      }
      if (!bytes) continue;
      if (auto text = pdf::decode_qr_image(*bytes)) return page::QrCode{std::move(*text), member};
    }
  } catch (const StopError&) {
    // The index itself is damaged: the reader says so when it reads it.
  }
  return std::nullopt;
}

}  // namespace

Source open_file(const std::string& path) {
  // Read whole, and only from a regular file: a pipe or a device named like
  // an invoice can neither block nor stream forever.
  return open_bytes(fs::read_regular(fs::to_path(path), kMaxFileBytes + 1), path);
}

std::string_view file_type(Format format) {
  switch (format) {
    case Format::pdf:
      return "PDF";
    case Format::ofd:
      return "OFD";
    case Format::xml:
      return "XML";
    case Format::image:
      return "JPG";
  }
  return "PDF";
}

Source open_bytes(std::string bytes, const std::string& name) {
  Source source{name, require_format(std::string_view(bytes).substr(0, kSniffLength)), {}, {}, {}};
  // An XML reader tells a file that large from a real invoice itself.
  if (bytes.size() > kMaxFileBytes && source.format != Format::xml)
    throw StopError(ErrorKind::limit, kStep, "文件超过 64 MiB，不是发票文件");
  switch (source.format) {
    case Format::pdf:
      source.page = pdf::load_first_page_from_memory(bytes, name);
      source.bytes = std::move(bytes);  // for a reader that reads later pages
      source.later_pages = [](const Source& opened, int max) {
        return pdf::load_later_pages_from_memory(opened.bytes, opened.name, max);
      };
      source.render_qr = [](const Source& opened) {
        return pdf::find_qr_by_rendering(opened.bytes);
      };
      // A page that is only a picture is read as a scan: rendered, its QR
      // code and its text taken from the pixels.
      if (!has_usable_text(*source.page)) {
        if (auto image = pdf::render_first_page_gray(source.bytes, kScanDpi)) {
          ScannedPage scanned = read_scanned_page(std::move(*image), source.page->qr);
          // The characters are the picture's; what the page draws as paths
          // and its attachments stay its own.
          page::Page& own = *source.page;
          if (!own.lines.empty() || !own.rects.empty() || !own.curves.empty() ||
              !own.annots.empty()) {
            own.chars = std::move(scanned.page.chars);
            own.char_fonts.clear();
            own.char_fills.clear();
            own.qr = std::move(scanned.page.qr);
          } else {
            scanned.page.embedded_files = std::move(own.embedded_files);
            source.page = std::move(scanned.page);
          }
          source.scan = Scan{"PDF", std::move(scanned.failure)};
        }
      }
      break;
    case Format::image: {
      const std::string type = image_type(bytes);
      ScannedPage scanned = read_scanned_page(pdf::decode_scan_image(bytes, name), std::nullopt);
      source.page = std::move(scanned.page);
      source.scan = Scan{type, std::move(scanned.failure)};
      break;
    }
    case Format::ofd:
      source.ofd.emplace(zip::Archive::open_memory(std::move(bytes)));
      source.ofd->set_qr(ofd_qr(*source.ofd));
      break;
    case Format::xml:
      source.bytes = std::move(bytes);
      break;
  }
  return source;
}

const Reader& choose(const Source& source) {
  if (const Reader* by_qr = reader_by_qr(source)) return *by_qr;
  for (const Reader& reader : kReaders)
    if (reader.accepts(source)) return reader;
  throw StopError(
      ErrorKind::unsupported, kStep,
      source.format == Format::xml ? "XML文件目前不能被本程序处理" : "没有能读取此文件的读取器");
}

namespace {

// A scan's reader reads what the recogniser made of the page: where that
// text breaks one of its rules, the row says so and the QR code still fills it.
RecordMap read_scan(const Reader& reader, const Source& source) {
  try {
    return reader.read(source);
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    RecordMap record;
    record.notice(NoticeKind::not_an_invoice, keys::headline, e.what());
    return record;
  }
}

}  // namespace

RecordMap read_with(const Reader& reader, const Source& source,
                    std::optional<page::QrCode>* qr_taken) {
  if (source.scan) {
    RecordMap record = read_scan(reader, source);
    take_scan(record, source.page->qr ? source.page->qr->text : std::string(), *source.scan);
    if (qr_taken) *qr_taken = source.page->qr;
    record[keys::fileName] = source.name;
    record[keys::fileType] = source.scan->file_type;
    return record;
  }
  RecordMap record = reader.read(source);
  // The QR code the page's images gave, else the OFD's image resources'; a
  // PDF page is rendered for one only when the text layer gave no number.
  std::optional<page::QrCode> qr;
  if (source.page && source.page->qr)
    qr = source.page->qr;
  else if (source.ofd && source.ofd->qr())
    qr = source.ofd->qr();
  else if (source.page && source.render_qr &&
           is_white_space_only(field_text(record, keys::InvoiceNo)))
    qr = source.render_qr(source);
  if (qr) take_qr(record, qr->text);
  if (qr_taken) *qr_taken = std::move(qr);
  if (source.page && source.page->text_from_scan_layer)
    record[keys::ScanTextLayer] = std::string(kScanTextLayerCheck);
  record[keys::fileName] = source.name;
  record[keys::fileType] = std::string(file_type(source.format));
  return record;
}

namespace {

// What a run keeps beside the fields: who read the file.
RecordMap read_chosen(const Source& source) {
  const Reader& reader = choose(source);
  RecordMap record = read_with(reader, source);
  record[keys::ReaderFamily] = std::string(reader.name);
  return record;
}

}  // namespace

RecordMap read_file(const std::string& path) {
  const Source source = open_file(path);
  return read_with(choose(source), source);
}

RecordMap read_bytes(std::string bytes, const std::string& name) {
  return read_chosen(open_bytes(std::move(bytes), name));
}

}  // namespace fapiao::readers
