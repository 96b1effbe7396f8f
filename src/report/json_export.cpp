/*
 * Writes each record from a copy of its fields, so the null marks added for the output never reach
 * the caller's record.
 */
#include "report/json_export.h"

#include "record/keys.h"
#include "record/record_json.h"

namespace fapiao {

JsonExport::JsonExport(const std::string& path) : file_(path, "写入JSON文件") {}

void JsonExport::add(const Record& record) {
  RecordMap fields = record.fields;
  fields.try_emplace(keys::DuplicateOf);
  fields.try_emplace(keys::Checks);
  file_.write(record_to_json_line(fields) + "\n");
}

void JsonExport::commit() { file_.commit(); }

}  // namespace fapiao
