// The descent of a font as a reader of the file sees it: the FontDescriptor's
// /Descent (of the descendant font for a composite font), or for the standard
// fonts named without embedding, the Descender of their Adobe metrics. MuPDF's
// own value comes from the substitute font when the font is not embedded.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/pdf/collector.h"
#include "platform/pdf/float_text.h"

namespace fapiao::pdf::detail {

namespace {

struct RawFacts {
  pdf_obj* font = nullptr;       // the font resource
  pdf_obj* described = nullptr;  // the font holding the descriptor and widths
  bool composite = false;
  bool found = false;
  bool simple = false;  // Type1, MMType1 or TrueType: standard metrics apply
  float descent = 0;    // thousandths of the font size
  char name[128] = {};
};

void read_raw(fz_context* ctx, pdf_obj* resources, const char* name, RawFacts* out) {
  fz_try(ctx) {
    pdf_obj* font = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Font)), name);
    if (pdf_is_dict(ctx, font)) {
      out->found = true;
      out->font = font;
      pdf_obj* subtype = pdf_dict_get(ctx, font, PDF_NAME(Subtype));
      pdf_obj* described = font;
      if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0))) {
        pdf_obj* descendant =
            pdf_array_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts)), 0);
        if (pdf_is_dict(ctx, descendant)) described = descendant;
        out->composite = true;
      } else {
        out->simple = !pdf_name_eq(ctx, subtype, PDF_NAME(Type3));
      }
      const char* base = pdf_to_name(ctx, pdf_dict_get(ctx, described, PDF_NAME(BaseFont)));
      if (base[0] == '\0') base = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont)));
      fz_strlcpy(out->name, base, sizeof out->name);
      out->described = described;
      pdf_obj* descriptor = pdf_dict_get(ctx, described, PDF_NAME(FontDescriptor));
      out->descent = pdf_dict_get_real(ctx, descriptor, PDF_NAME(Descent));
    }
  }
  fz_catch(ctx) { out->found = false; }
}

// One element of a width array: a number, or (for /W) a nested array.
struct Element {
  bool number = false;
  float value = 0;
  pdf_obj* array = nullptr;
};

Element element(fz_context* ctx, pdf_obj* array, int i) {
  Element e;
  fz_try(ctx) {
    pdf_obj* item = pdf_array_get(ctx, array, i);
    if (pdf_is_number(ctx, item)) {
      e.number = true;
      e.value = pdf_to_real(ctx, item);
    } else if (pdf_is_array(ctx, item)) {
      e.array = item;
    }
  }
  fz_catch(ctx) { e = Element{}; }
  return e;
}

// Reads `key` of `dict`: an array and its length, or a number.
pdf_obj* dict_array(fz_context* ctx, pdf_obj* dict, pdf_obj* key, int* len) {
  pdf_obj* array = nullptr;
  fz_var(array);
  *len = 0;
  fz_try(ctx) {
    array = pdf_dict_get(ctx, dict, key);
    *len = pdf_is_array(ctx, array) ? pdf_array_len(ctx, array) : 0;
  }
  fz_catch(ctx) { *len = 0; }
  return *len > 0 ? array : nullptr;
}

int dict_int(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
  int value = 0;
  fz_var(value);
  fz_try(ctx) { value = pdf_dict_get_int(ctx, dict, key); }
  fz_catch(ctx) { value = 0; }
  return value;
}

// A hostile width table must not cost unbounded time or memory.
constexpr int kMaxWidthEntries = 1 << 16;

double width_value(float v) { return to_double(v); }

// /FirstChar and /Widths of a simple font.
std::vector<WidthRange> simple_widths(fz_context* ctx, pdf_obj* font) {
  std::vector<WidthRange> out;
  int n = 0;
  pdf_obj* widths = dict_array(ctx, font, PDF_NAME(Widths), &n);
  const int first = dict_int(ctx, font, PDF_NAME(FirstChar));
  for (int i = 0; i < n && i < kMaxWidthEntries; ++i) {
    const Element e = element(ctx, widths, i);
    if (e.number) out.push_back({first + i, first + i, width_value(e.value)});
  }
  return out;
}

// /W of a CID font: "c [w1 w2 ...]" and "c_first c_last w" entries.
std::vector<WidthRange> cid_widths(fz_context* ctx, pdf_obj* cid_font) {
  std::vector<WidthRange> out;
  int n = 0;
  pdf_obj* w = dict_array(ctx, cid_font, PDF_NAME(W), &n);
  for (int i = 0; i + 1 < n && out.size() < kMaxWidthEntries;) {
    const Element first = element(ctx, w, i);
    const Element next = element(ctx, w, i + 1);
    if (!first.number) break;
    const int c = static_cast<int>(first.value);
    if (next.array != nullptr) {
      const int m = array_length(ctx, next.array);
      for (int k = 0; k < m && out.size() < kMaxWidthEntries; ++k) {
        const Element e = element(ctx, next.array, k);
        if (e.number) out.push_back({c + k, c + k, width_value(e.value)});
      }
      i += 2;
    } else if (next.number && i + 2 < n) {
      const Element width = element(ctx, w, i + 2);
      if (width.number) out.push_back({c, static_cast<int>(next.value), width_value(width.value)});
      i += 3;
    } else {
      break;
    }
  }
  return out;
}

struct StandardDescent {
  std::string_view name;
  float descent;
};

// Descender of the Adobe metrics of the standard fonts, and the names under
// which Windows writers refer to the same faces.
constexpr StandardDescent kStandard[] = {
    {"Courier", -194},
    {"Courier-Bold", -194},
    {"Courier-BoldOblique", -194},
    {"Courier-Oblique", -194},
    {"Helvetica", -207},
    {"Helvetica-Bold", -207},
    {"Helvetica-BoldOblique", -207},
    {"Helvetica-Oblique", -207},
    {"Symbol", 0},
    {"Times-Bold", -217},
    {"Times-BoldItalic", -217},
    {"Times-Italic", -217},
    {"Times-Roman", -217},
    {"ZapfDingbats", 0},
    {"Arial", -207},
    {"Arial,Italic", -207},
    {"Arial,Bold", -207},
    {"Arial,BoldItalic", -207},
    {"CourierNew", -194},
    {"CourierNew,Italic", -194},
    {"CourierNew,Bold", -194},
    {"CourierNew,BoldItalic", -194},
    {"TimesNewRoman", -217},
    {"TimesNewRoman,Italic", -217},
    {"TimesNewRoman,Bold", -217},
    {"TimesNewRoman,BoldItalic", -217},
};

}  // namespace

FontFacts read_font_facts(fz_context* ctx, pdf_obj* resources, const char* name) noexcept {
  FontFacts facts;
  if (resources == nullptr || name == nullptr) return facts;
  RawFacts raw;
  read_raw(ctx, resources, name, &raw);
  if (!raw.found) return facts;
  facts.found = true;
  float descent = raw.descent;
  if (raw.simple) {
    for (const StandardDescent& s : kStandard) {
      if (s.name == raw.name) descent = s.descent;
    }
  }
  // Some writers give the descent as a positive number; it lies below the
  // baseline all the same.
  if (descent > 0) descent = -descent;
  facts.descent = descent / 1000.0f;
  try {
    facts.name = raw.name;
    facts.widths = raw.composite ? cid_widths(ctx, raw.described) : simple_widths(ctx, raw.font);
    std::stable_sort(facts.widths.begin(), facts.widths.end(),
                     [](const WidthRange& a, const WidthRange& b) { return a.lo < b.lo; });
  } catch (...) {
    // Without them, MuPDF's own widths serve.
    facts.widths.clear();
  }
  return facts;
}

}  // namespace fapiao::pdf::detail
