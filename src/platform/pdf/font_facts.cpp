// The descent of a font as a reader of the file sees it: the FontDescriptor's
// /Descent (of the descendant font for a composite font), or for the standard
// fonts named without embedding, the Descender of their Adobe metrics. MuPDF's
// own value comes from the substitute font when the font is not embedded.
#include <cstring>
#include <string_view>

#include "platform/pdf/collector.h"

namespace fapiao::pdf::detail {

namespace {

struct RawFacts {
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
      pdf_obj* subtype = pdf_dict_get(ctx, font, PDF_NAME(Subtype));
      pdf_obj* described = font;
      if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0))) {
        pdf_obj* descendant =
            pdf_array_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts)), 0);
        if (pdf_is_dict(ctx, descendant)) described = descendant;
      } else {
        out->simple = !pdf_name_eq(ctx, subtype, PDF_NAME(Type3));
      }
      const char* base = pdf_to_name(ctx, pdf_dict_get(ctx, described, PDF_NAME(BaseFont)));
      if (base[0] == '\0') base = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont)));
      fz_strlcpy(out->name, base, sizeof out->name);
      pdf_obj* descriptor = pdf_dict_get(ctx, described, PDF_NAME(FontDescriptor));
      out->descent = pdf_dict_get_real(ctx, descriptor, PDF_NAME(Descent));
    }
  }
  fz_catch(ctx) { out->found = false; }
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
  } catch (...) {
    // The name is informative only.
  }
  return facts;
}

}  // namespace fapiao::pdf::detail
