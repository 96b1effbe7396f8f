// Hooks on MuPDF's run processor. The device sees only what is painted; the
// hooks see what the content stream set: colours as given (a gray, an RGB or
// CMYK list, or nothing), the font resource behind each Tf, and the CIDs of
// every shown string, whose widths give each glyph's advance.
//
// These rely on the public pdf_processor struct of MuPDF 1.21. Each hook does
// its own bookkeeping first and calls MuPDF's operator last, so that an engine
// error thrown from there never crosses a C++ object with a destructor.
#include "platform/pdf/collector.h"
#include "platform/pdf/float_text.h"

namespace fapiao::pdf::detail {

namespace {

Collector& col() { return *current_collector(); }

// Colours are kept as the doubles of the operands' shortest text, so that a
// gray written 1 or 1.0 is the number 1 and 0.2 stays 0.2.
double num(float v) { return to_double(v); }

template <typename... F>
page::Color list_of(F... values) {
  return std::vector<double>{num(values)...};
}

page::Color list_of_n(int n, const float* values) {
  std::vector<double> out;
  for (int i = 0; i < n && values != nullptr; ++i) out.push_back(num(values[i]));
  return out;
}

void hook_q(fz_context* ctx, pdf_processor* proc) {
  col().save();
  col().original.op_q(ctx, proc);
}

void hook_Q(fz_context* ctx, pdf_processor* proc) {
  col().restore();
  col().original.op_Q(ctx, proc);
}

void hook_Tf(fz_context* ctx, pdf_processor* proc, const char* name, pdf_font_desc* font,
             float size) {
  col().select_font(name, font, size);
  col().original.op_Tf(ctx, proc, name, font, size);
}

void hook_Tr(fz_context* ctx, pdf_processor* proc, int render) {
  col().set_render(render);
  col().original.op_Tr(ctx, proc, render);
}

void hook_Tj(fz_context* ctx, pdf_processor* proc, char* str, size_t len) {
  col().queue_string(reinterpret_cast<unsigned char*>(str), len);
  col().original.op_Tj(ctx, proc, str, len);
}

void hook_TJ(fz_context* ctx, pdf_processor* proc, pdf_obj* array) {
  col().queue_array(array);
  col().original.op_TJ(ctx, proc, array);
}

void hook_squote(fz_context* ctx, pdf_processor* proc, char* str, size_t len) {
  col().new_text_line();
  col().queue_string(reinterpret_cast<unsigned char*>(str), len);
  col().original.op_squote(ctx, proc, str, len);
}

void hook_dquote(fz_context* ctx, pdf_processor* proc, float aw, float ac, char* str, size_t len) {
  col().new_text_line();
  col().queue_string(reinterpret_cast<unsigned char*>(str), len);
  col().original.op_dquote(ctx, proc, aw, ac, str, len);
}

void hook_g(fz_context* ctx, pdf_processor* proc, float g) {
  col().set_fill(num(g));
  col().original.op_g(ctx, proc, g);
}

void hook_G(fz_context* ctx, pdf_processor* proc, float g) {
  col().set_stroke(num(g));
  col().original.op_G(ctx, proc, g);
}

void hook_rg(fz_context* ctx, pdf_processor* proc, float r, float g, float b) {
  try {
    col().set_fill(list_of(r, g, b));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_rg(ctx, proc, r, g, b);
}

void hook_RG(fz_context* ctx, pdf_processor* proc, float r, float g, float b) {
  try {
    col().set_stroke(list_of(r, g, b));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_RG(ctx, proc, r, g, b);
}

void hook_k(fz_context* ctx, pdf_processor* proc, float c, float m, float y, float k) {
  try {
    col().set_fill(list_of(c, m, y, k));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_k(ctx, proc, c, m, y, k);
}

void hook_K(fz_context* ctx, pdf_processor* proc, float c, float m, float y, float k) {
  try {
    col().set_stroke(list_of(c, m, y, k));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_K(ctx, proc, c, m, y, k);
}

void hook_sc_color(fz_context* ctx, pdf_processor* proc, int n, float* color) {
  try {
    col().set_fill(list_of_n(n, color));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_sc_color(ctx, proc, n, color);
}

void hook_SC_color(fz_context* ctx, pdf_processor* proc, int n, float* color) {
  try {
    col().set_stroke(list_of_n(n, color));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_SC_color(ctx, proc, n, color);
}

// A pattern has no colour of its own; an uncoloured pattern's components are
// what the stream gave.
page::Color pattern_colour(int n, const float* color) {
  if (n <= 0) return std::monostate{};
  return list_of_n(n, color);
}

void hook_sc_pattern(fz_context* ctx, pdf_processor* proc, const char* name, pdf_pattern* pat,
                     int n, float* color) {
  try {
    col().set_fill(pattern_colour(n, color));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_sc_pattern(ctx, proc, name, pat, n, color);
}

void hook_SC_pattern(fz_context* ctx, pdf_processor* proc, const char* name, pdf_pattern* pat,
                     int n, float* color) {
  try {
    col().set_stroke(pattern_colour(n, color));
  } catch (...) {
    col().fail("内存不足", ErrorKind::system);
  }
  col().original.op_SC_pattern(ctx, proc, name, pat, n, color);
}

void hook_sc_shade(fz_context* ctx, pdf_processor* proc, const char* name, fz_shade* shade) {
  col().set_fill(std::monostate{});
  col().original.op_sc_shade(ctx, proc, name, shade);
}

void hook_SC_shade(fz_context* ctx, pdf_processor* proc, const char* name, fz_shade* shade) {
  col().set_stroke(std::monostate{});
  col().original.op_SC_shade(ctx, proc, name, shade);
}

pdf_obj* form_resources(fz_context* ctx, pdf_obj* form) {
  pdf_obj* res = nullptr;
  fz_var(res);
  fz_try(ctx) { res = pdf_dict_get(ctx, form, PDF_NAME(Resources)); }
  fz_catch(ctx) { res = nullptr; }
  return res;
}

void hook_Do_form(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form,
                  pdf_obj* page_resources) {
  Collector* c = current_collector();
  pdf_obj* own = form_resources(ctx, form);
  c->enter_form(own != nullptr ? own : page_resources);
  fz_try(ctx) { c->original.op_Do_form(ctx, proc, name, form, page_resources); }
  fz_always(ctx) { c->leave_form(); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

void hook_BT(fz_context* ctx, pdf_processor* proc) {
  col().new_text_line();
  col().original.op_BT(ctx, proc);
}

void hook_Td(fz_context* ctx, pdf_processor* proc, float tx, float ty) {
  col().new_text_line();
  col().original.op_Td(ctx, proc, tx, ty);
}

void hook_TD(fz_context* ctx, pdf_processor* proc, float tx, float ty) {
  col().new_text_line();
  col().original.op_TD(ctx, proc, tx, ty);
}

void hook_Tm(fz_context* ctx, pdf_processor* proc, float a, float b, float c, float d, float e,
             float f) {
  col().new_text_line();
  col().original.op_Tm(ctx, proc, a, b, c, d, e, f);
}

void hook_Tstar(fz_context* ctx, pdf_processor* proc) {
  col().new_text_line();
  col().original.op_Tstar(ctx, proc);
}

// Path construction counts towards the time budget and, per sub-path, the
// object cap.
void hook_m(fz_context* ctx, pdf_processor* proc, float x, float y) {
  col().count_drawn_subpath();
  if (!col().failure().empty()) return;  // aborting: the path grows no further
  col().original.op_m(ctx, proc, x, y);
}

void hook_l(fz_context* ctx, pdf_processor* proc, float x, float y) {
  col().tick();
  col().original.op_l(ctx, proc, x, y);
}

void hook_re(fz_context* ctx, pdf_processor* proc, float x, float y, float w, float h) {
  col().count_drawn_subpath();
  if (!col().failure().empty()) return;
  col().original.op_re(ctx, proc, x, y, w, h);
}

// An inline image reaches the device like any other; the hook tells them apart.
void hook_BI(fz_context* ctx, pdf_processor* proc, fz_image* image, const char* colorspace) {
  Collector* c = current_collector();
  c->painting_inline = true;
  fz_try(ctx) { c->original.op_BI(ctx, proc, image, colorspace); }
  fz_always(ctx) { c->painting_inline = false; }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

void install_hooks(pdf_processor* proc, Collector& c) {
  OriginalOps& o = c.original;
#define FAPIAO_HOOK(op)      \
  o.op_##op = proc->op_##op; \
  if (o.op_##op != nullptr) proc->op_##op = hook_##op;
  FAPIAO_HOOK(q)
  FAPIAO_HOOK(Q)
  FAPIAO_HOOK(Tf)
  FAPIAO_HOOK(Tr)
  FAPIAO_HOOK(TJ)
  FAPIAO_HOOK(Tj)
  FAPIAO_HOOK(squote)
  FAPIAO_HOOK(dquote)
  FAPIAO_HOOK(G)
  FAPIAO_HOOK(g)
  FAPIAO_HOOK(RG)
  FAPIAO_HOOK(rg)
  FAPIAO_HOOK(K)
  FAPIAO_HOOK(k)
  FAPIAO_HOOK(SC_color)
  FAPIAO_HOOK(sc_color)
  FAPIAO_HOOK(SC_pattern)
  FAPIAO_HOOK(sc_pattern)
  FAPIAO_HOOK(SC_shade)
  FAPIAO_HOOK(sc_shade)
  FAPIAO_HOOK(Do_form)
  FAPIAO_HOOK(BT)
  FAPIAO_HOOK(Td)
  FAPIAO_HOOK(TD)
  FAPIAO_HOOK(Tm)
  FAPIAO_HOOK(Tstar)
  FAPIAO_HOOK(m)
  FAPIAO_HOOK(l)
  FAPIAO_HOOK(re)
  FAPIAO_HOOK(BI)
#undef FAPIAO_HOOK
}

}  // namespace fapiao::pdf::detail
