// The only file that talks to libgsf.
#include "platform/xls/cfb.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <memory>
#include <mutex>

#include "util/error.h"

namespace fapiao::xls {

namespace {

// Gives up one reference instead of freeing: the object lives on while something else still holds
// it.
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

void ignore_message(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf reports what it finds wrong in a damaged file on standard error as
// well as through its results; the clerk gets our own message instead.
void quiet_libgsf() {
  // Each g_log_set_handler call adds another handler, so the registration must run once per
  // process, even with several threads reading or saving.
  static std::once_flag once;
  std::call_once(once, [] {
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    for (const char* domain : {"libgsf", "libgsf:msole"}) {
      g_log_set_handler(domain, levels, &ignore_message, nullptr);
    }
  });
}

// Streams nested deeper than this are not something an .xls holds.
constexpr int kMaxDepth = 16;

void read_stream(GsfInput* input, CfbEntry& entry) {
  const gsf_off_t size = gsf_input_size(input);
  if (size < 0) damaged("复合文档中的数据流长度无效");
  // A stream cannot be larger than the file holding it; the caller bounds that.
  entry.data.reserve(static_cast<std::size_t>(size));
  gsf_off_t left = size;
  while (left > 0) {
    // At most 64 KiB per read: 150000 bytes arrive as 65536, 65536 and 18928. A size of zero skips
    // the loop and leaves the data empty.
    const std::size_t chunk = static_cast<std::size_t>(std::min<gsf_off_t>(left, 1 << 16));
    // With no buffer passed, libgsf returns a pointer to memory of its own, so the bytes are
    // copied out before the next read.
    const guint8* bytes = gsf_input_read(input, chunk, nullptr);
    if (bytes == nullptr) damaged("复合文档中的数据流无法读出");
    entry.data.insert(entry.data.end(), bytes, bytes + chunk);
    left -= static_cast<gsf_off_t>(chunk);
  }
}

// Fills `storage` with its class id and its children in index order, calling itself for nested
// storages. The root is depth 0, so depth 16 is still read and 17 is refused, which bounds the
// recursion.
void read_storage(GsfInfile* infile, CfbEntry& storage, int depth, std::size_t file_size) {
  if (depth > kMaxDepth) damaged("复合文档的目录嵌套过深");
  gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), storage.clsid.data());
  const int n = gsf_infile_num_children(infile);
  for (int i = 0; i < n; ++i) {
    CfbEntry entry;
    const char* name = gsf_infile_name_by_index(infile, i);
    entry.name = name ? name : "";
    GPtr<GsfInput> child(gsf_infile_child_by_index(infile, i));
    if (!child) damaged("复合文档中的条目“" + entry.name + "”无法打开");
    // The type test alone does not settle it, as a stream's object can be an infile too; a
    // negative child count marks a stream, while an empty storage counts 0 and stays a storage.
    const bool is_storage =
        GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
    if (is_storage) {
      entry.storage = true;
      read_storage(GSF_INFILE(child.get()), entry, depth + 1, file_size);
    } else {
      // Must come before read_stream, which reserves the claimed size up front.
      if (gsf_input_size(child.get()) > static_cast<gsf_off_t>(file_size))
        damaged("复合文档中的数据流比文件本身还长");
      read_stream(child.get(), entry);
    }
    storage.children.push_back(std::move(entry));
  }
}

// Walks the tree depth first: a storage's class id is set and its children are written and closed
// before the storage itself is closed.
void write_entries(GsfOutfile* out, const CfbEntry& storage) {
  for (const auto& entry : storage.children) {
    GPtr<GsfOutput> child(gsf_outfile_new_child(out, entry.name.c_str(), entry.storage));
    if (!child) throw StopError("保存Excel文件", "无法在复合文档中建立条目“" + entry.name + "”");
    // An empty stream skips the write but is still created and closed, so its entry is kept.
    if (entry.storage) {
      gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.get()), entry.clsid.data());
      write_entries(GSF_OUTFILE(child.get()), entry);
    } else if (!entry.data.empty() &&
               !gsf_output_write(child.get(), entry.data.size(), entry.data.data())) {
      throw StopError("保存Excel文件", "写入数据流“" + entry.name + "”失败");
    }
    if (!gsf_output_close(child.get()))
      throw StopError("保存Excel文件", "写入数据流“" + entry.name + "”失败");
  }
}

}  // namespace

CfbEntry read_compound_file(ByteView file) {
  quiet_libgsf();
  // libgsf reads straight from our buffer; the buffer outlives the input.
  GPtr<GsfInput> input(
      gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input) damaged("无法读取文件内容");
  GError* raw_error = nullptr;
  GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &raw_error));
  // Takes ownership before the check below, so the GError is freed even when damaged() throws.
  std::unique_ptr<GError, GErrorFree> error(raw_error);
  if (!infile) damaged("不是 OLE2 复合文档");
  CfbEntry root;
  root.storage = true;
  read_storage(infile.get(), root, 0, file.size());
  return root;
}

Bytes write_compound_file(const CfbEntry& root) {
  quiet_libgsf();
  GPtr<GsfOutput> sink(gsf_output_memory_new());
  {
    // Closing the outfile completes the compound file in the sink, so size and bytes are taken
    // only after this block.
    GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile) throw StopError("保存Excel文件", "无法建立复合文档");
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.get()), root.clsid.data());
    write_entries(outfile.get(), root);
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
      throw StopError("保存Excel文件", "无法完成复合文档");
  }
  const gsf_off_t size = gsf_output_size(sink.get());
  const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
  if (size < 0 || (size > 0 && bytes == nullptr))
    throw StopError("保存Excel文件", "无法取得复合文档内容");
  // The bytes belong to the sink, which is released on return, so the result must be a copy.
  return Bytes(bytes, bytes + size);
}

}  // namespace fapiao::xls
