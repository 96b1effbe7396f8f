// Which reader reads a file: decided by the file's first bytes and, once the
// file is opened, by what the reader families find in it. A file's name plays
// no part here (the extension only decides which files are collected).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readers/reader.h"

namespace fapiao::readers {

// How many bytes from the start of a file sniffing looks at.
inline constexpr std::size_t kSniffLength = 1024;

// The largest input file read (the cap of a container member too); an
// invoice is well below a megabyte. A file is read up to one byte more, which
// tells a larger one.
inline constexpr std::size_t kMaxFileBytes = zip::kMaxMemberSize;

// PDF when "%PDF" starts within the first KiB; a zip container (OFD) when the
// bytes start with a zip signature; XML when, after a byte order mark and
// white space, they start with "<". No value for anything else.
std::optional<Format> sniff(std::string_view head);

// Opens the file at `path` once, read whole from a regular file only (a pipe
// or a device is refused unread). Empty or unknown content, a file that cannot
// be opened and one above kMaxFileBytes (other than XML, which its reader
// refuses) stop with a StopError (the driver names the file).
Source open_file(const std::string& path);
// The same for bytes held in memory; `name` fills `fileName`.
Source open_bytes(std::string bytes, const std::string& name);

// The first reader family that accepts the source. Stops when none does.
const Reader& choose(const Source& source);

// "PDF", "OFD" or "XML": the record's fileType.
std::string_view file_type(Format format);

// What `reader` reads from `source`, with the file's name and type. The QR
// code the record took (from the page's images, the OFD's resources or a
// rendering of the page) goes to `qr_taken` when one is given.
RecordMap read_with(const Reader& reader, const Source& source,
                    std::optional<page::QrCode>* qr_taken = nullptr);

// open_file / open_bytes, choose, read_with. read_bytes, the run's way in,
// also names the family that read the file (keys::ReaderFamily).
RecordMap read_file(const std::string& path);
RecordMap read_bytes(std::string bytes, const std::string& name);

}  // namespace fapiao::readers
