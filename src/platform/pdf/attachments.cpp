// Embedded files: a walk of the EmbeddedFiles name tree with bounds on its
// depth and size (a hostile tree may be deep, wide or cyclic), and each file's
// stream decoded in chunks up to the caps, so a compressed bomb stops early.
#include "platform/pdf/attachments.h"

#include <algorithm>
#include <array>
#include <string>

namespace fapiao::pdf::detail {

namespace {

constexpr int kMaxDepth = 32;
constexpr int kMaxNodes = 4096;
constexpr std::size_t kNameLength = 1024;
constexpr std::size_t kChunk = 64 * 1024;

// ---- engine calls: plain C-style helpers, no C++ objects inside fz_try ----

// The file specifications of the tree, kept (the caller drops them); at most
// `max` of them. A damaged part of the tree ends the walk.
int collect_specs(fz_context* ctx, pdf_document* doc, pdf_obj** specs, int max) {
  int found = 0;
  fz_var(found);
  fz_try(ctx) {
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* root =
        pdf_dict_get(ctx, pdf_dict_get(ctx, catalog, PDF_NAME(Names)), PDF_NAME(EmbeddedFiles));
    // Depth-first with an explicit stack of (node, next kid).
    pdf_obj* stack[kMaxDepth];
    int next_kid[kMaxDepth];
    int depth = 0;
    int visited = 0;
    if (pdf_is_dict(ctx, root)) {
      stack[0] = root;
      next_kid[0] = -1;
      depth = 1;
    }
    while (depth > 0 && found < max && visited < kMaxNodes) {
      pdf_obj* node = stack[depth - 1];
      if (next_kid[depth - 1] < 0) {
        ++visited;
        next_kid[depth - 1] = 0;
        pdf_obj* pairs = pdf_dict_get(ctx, node, PDF_NAME(Names));
        const int n = pdf_array_len(ctx, pairs);
        for (int i = 1; i < n && found < max; i += 2) {
          pdf_obj* spec = pdf_array_get(ctx, pairs, i);
          if (pdf_is_dict(ctx, spec)) specs[found++] = pdf_keep_obj(ctx, spec);
        }
      }
      pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
      const int k = next_kid[depth - 1]++;
      if (k >= pdf_array_len(ctx, kids) || depth == kMaxDepth) {
        --depth;
        continue;
      }
      pdf_obj* kid = pdf_array_get(ctx, kids, k);
      if (!pdf_is_dict(ctx, kid)) continue;
      stack[depth] = kid;
      next_kid[depth] = -1;
      ++depth;
    }
  }
  fz_catch(ctx) {}
  return found;
}

void drop_obj(fz_context* ctx, pdf_obj* obj) {
  fz_try(ctx) { pdf_drop_obj(ctx, obj); }
  fz_catch(ctx) {}
}

// The name as a UTF-8 text into `out` (empty when it has none).
void spec_name(fz_context* ctx, pdf_obj* spec, char* out, std::size_t size) {
  out[0] = '\0';
  fz_try(ctx) {
    pdf_obj* name = pdf_dict_get(ctx, spec, PDF_NAME(UF));
    if (!pdf_is_string(ctx, name)) name = pdf_dict_get(ctx, spec, PDF_NAME(F));
    if (pdf_is_string(ctx, name)) fz_strlcpy(out, pdf_to_text_string(ctx, name), size);
  }
  fz_catch(ctx) { out[0] = '\0'; }
}

// The decoding stream of the file the attachment entry embeds, or null.
fz_stream* open_file_stream(fz_context* ctx, pdf_obj* spec) {
  fz_stream* stream = nullptr;
  fz_var(stream);
  fz_try(ctx) {
    pdf_obj* ef = pdf_dict_get(ctx, spec, PDF_NAME(EF));
    pdf_obj* file = pdf_dict_get(ctx, ef, PDF_NAME(UF));
    if (!pdf_is_stream(ctx, file)) file = pdf_dict_get(ctx, ef, PDF_NAME(F));
    if (pdf_is_stream(ctx, file)) stream = pdf_open_stream(ctx, file);
  }
  fz_catch(ctx) { stream = nullptr; }
  return stream;
}

// Bytes read into `out`, 0 at the end, -1 on a decoding error.
long read_chunk(fz_context* ctx, fz_stream* stream, unsigned char* out, std::size_t size) {
  long got = 0;
  fz_var(got);
  fz_try(ctx) { got = static_cast<long>(fz_read(ctx, stream, out, size)); }
  fz_catch(ctx) { got = -1; }
  return got;
}

struct Stream {
  fz_context* ctx;
  fz_stream* stream;
  ~Stream() { fz_drop_stream(ctx, stream); }
};

struct Specs {
  fz_context* ctx;
  std::array<pdf_obj*, kMaxEmbeddedFiles> objs{};
  int count = 0;
  ~Specs() {
    for (int i = 0; i < count; ++i) drop_obj(ctx, objs[static_cast<std::size_t>(i)]);
  }
};

// The whole decoded file when it stays within `cap`; no value otherwise.
bool read_file(fz_context* ctx, pdf_obj* spec, std::size_t cap, std::string& out) {
  Stream stream{ctx, open_file_stream(ctx, spec)};
  if (stream.stream == nullptr) return false;
  std::array<unsigned char, kChunk> chunk{};
  for (;;) {
    const long got = read_chunk(ctx, stream.stream, chunk.data(), chunk.size());
    if (got < 0) return false;
    if (got == 0) return true;
    if (out.size() + static_cast<std::size_t>(got) > cap) return false;
    out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(got));
  }
}

}  // namespace

std::vector<page::EmbeddedFile> read_embedded_files(fz_context* ctx, pdf_document* doc) {
  Specs specs{ctx};
  specs.count = collect_specs(ctx, doc, specs.objs.data(), static_cast<int>(specs.objs.size()));
  std::vector<page::EmbeddedFile> files;
  std::size_t total = 0;
  std::array<char, kNameLength> name{};
  for (int i = 0; i < specs.count; ++i) {
    pdf_obj* spec = specs.objs[static_cast<std::size_t>(i)];
    page::EmbeddedFile file;
    spec_name(ctx, spec, name.data(), name.size());
    file.name = name.data();
    const std::size_t cap = std::min(kMaxEmbeddedFileSize, kMaxEmbeddedTotal - total);
    if (read_file(ctx, spec, cap, file.bytes)) {
      total += file.bytes.size();
    } else {
      file.bytes.clear();
      file.skipped = true;
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace fapiao::pdf::detail
