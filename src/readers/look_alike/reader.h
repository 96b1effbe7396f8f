// The family of look-alike documents (title.h): a PDF or an OFD without an
// invoice's data whose page is no invoice and prints such a title. Asked
// after every family that reads a real invoice or receipt, before the
// classic readers, whose failure would only list possible causes.
#pragma once

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::look_alike {

// Never throws for the file's content: a page it cannot look into is left
// to the next family.
bool accepts(const readers::Source& source);

// The row: its title names the document, and no other field is read.
RecordMap read(const readers::Source& source);

bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::look_alike
