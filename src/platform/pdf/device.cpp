// A MuPDF device that hands every painted path and every shown text to the
// collector, with what decides whether a person sees it: the colour painted,
// the clips in force (as boxes), and whether text was painted at all (render
// mode 3 or 7 is not). Images are kept as the page's QR code candidates and
// as what white text may show on.
#include <algorithm>

#include "platform/pdf/collector.h"

namespace fapiao::pdf::detail {

namespace {

// MuPDF calls the functions below as it runs a page, and each turns its call into one on the
// collector: paints carry an ink, clips a box already cut to MuPDF's scissor. No state is kept
// here beyond the collector pointer, so clips, masks and groups must reach the collector in the
// order MuPDF opens and closes them. The base has to stay the first member, since MuPDF only knows
// the device by the address of its base.
struct CollectorDevice {
  fz_device base;
  Collector* collector;
};

Collector& of(fz_device* dev) { return *reinterpret_cast<CollectorDevice*>(dev)->collector; }

// How a colour shows on the white page: not at all when fully transparent,
// as white when it converts to white.
page::Ink ink_of(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha,
                 fz_color_params params) {
  // Written as a negated comparison so that a NaN alpha counts as invisible too.
  if (!(alpha > 0)) return page::Ink::invisible;
  if (cs == nullptr || color == nullptr) return page::Ink::shown;
  float rgb[3] = {0, 0, 0};
  bool converted = true;
  fz_var(converted);
  // An error leaves this block by longjmp, which runs no destructors, so no C++ object that owns
  // something belongs inside it.
  fz_try(ctx) { fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params); }
  fz_catch(ctx) { converted = false; }
  // A colour that cannot be converted counts as shown, so a broken colour space does not hide
  // text.
  if (!converted) return page::Ink::shown;
  constexpr float kWhite = 0.99f;
  // The darkest channel decides: (0.995, 1, 1) is white, while the yellow (1, 1, 0.9) is shown.
  return std::min({rgb[0], rgb[1], rgb[2]}) >= kWhite ? page::Ink::white : page::Ink::shown;
}

// When the bounds cannot be computed the box is infinite, so intersecting it with the scissor
// leaves just the scissor.
fz_rect path_box(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke,
                 fz_matrix ctm) {
  fz_rect box = fz_infinite_rect;
  // Keeps the value reliable across the longjmp out of the block that assigns it.
  fz_var(box);
  fz_try(ctx) { box = fz_bound_path(ctx, path, stroke, ctm); }
  fz_catch(ctx) { box = fz_infinite_rect; }
  return box;
}

fz_rect text_box(fz_context* ctx, const fz_text* text, const fz_stroke_state* stroke,
                 fz_matrix ctm) {
  fz_rect box = fz_infinite_rect;
  fz_var(box);
  fz_try(ctx) { box = fz_bound_text(ctx, text, stroke, ctm); }
  fz_catch(ctx) { box = fz_infinite_rect; }
  return box;
}

void fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm,
               fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  // Only a fill can pass true as the last argument, and only at full alpha; stroke_path passes
  // false whatever its alpha.
  of(dev).paint_path(path, ctm, false, true, ink_of(ctx, cs, color, alpha, params), alpha >= 1);
}

void stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*,
                 fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                 fz_color_params params) {
  of(dev).paint_path(path, ctm, true, false, ink_of(ctx, cs, color, alpha, params), false);
}

void clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm,
               fz_rect scissor) {
  // The fill rule is ignored: the box encloses the path under either rule, so it can be larger
  // than the real clip but not smaller.
  of(dev).push_clip(fz_intersect_rect(path_box(ctx, path, nullptr, ctm), scissor));
}

void clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path,
                      const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  // The stroke state is passed on here so that the line width widens the box.
  of(dev).push_clip(fz_intersect_rect(path_box(ctx, path, stroke, ctm), scissor));
}

void fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
               fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  of(dev).show_text(text, ctm, TextCall::paint, ink_of(ctx, cs, color, alpha, params));
}

void stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                 fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                 fz_color_params params) {
  of(dev).show_text(text, ctm, TextCall::paint, ink_of(ctx, cs, color, alpha, params));
}

// A text clip holds the glyphs first (they are drawn under the clips before
// it), then clips what follows.
void clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
               fz_rect scissor) {
  of(dev).show_text(text, ctm, TextCall::clip, page::Ink::shown);
  of(dev).push_clip(fz_intersect_rect(text_box(ctx, text, nullptr, ctm), scissor));
}

void clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                      const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  // Same order as in clip_text: pushing first would put the glyphs under their own clip.
  of(dev).show_text(text, ctm, TextCall::clip, page::Ink::shown);
  of(dev).push_clip(fz_intersect_rect(text_box(ctx, text, stroke, ctm), scissor));
}

void ignore_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix ctm) {
  of(dev).show_text(text, ctm, TextCall::ignore, page::Ink::invisible);
}

void fill_shade(fz_context*, fz_device* dev, fz_shade*, fz_matrix, float, fz_color_params) {
  of(dev).paint_shade();
}

void fill_image(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                fz_color_params) {
  of(dev).paint_image(image, ctm, false, alpha > 0 ? page::Ink::shown : page::Ink::invisible);
}

void fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  // A mask has no colours of its own, so its ink comes from the fill colour, as for a path.
  of(dev).paint_image(image, ctm, true, ink_of(ctx, cs, color, alpha, params));
}

void clip_image_mask(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, fz_rect scissor) {
  // An image fills the unit square, so a matrix scaling by 200 and 100 and moving to (50, 60)
  // gives the box (50, 60) to (250, 160). The mask's pixels are not looked at.
  of(dev).push_clip(fz_intersect_rect(fz_transform_rect(fz_unit_rect, ctm), scissor));
}

void pop_clip(fz_context*, fz_device* dev) { of(dev).pop_clip(); }

void begin_mask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*,
                fz_color_params) {
  of(dev).begin_mask();
}

// In MuPDF a finished mask stays in force as a clip until a pop_clip of its own, so pops answer
// masks as well as the clip functions.
void end_mask(fz_context*, fz_device* dev) { of(dev).end_mask(); }

void begin_group(fz_context*, fz_device* dev, fz_rect, fz_colorspace*, int, int, int blendmode,
                 float alpha) {
  // True for a group that is not simply painted over the page: normal blending at alpha 0.5 gives
  // true, at alpha 1 false.
  of(dev).begin_group(blendmode != FZ_BLEND_NORMAL || alpha < 1);
}

void end_group(fz_context*, fz_device* dev) { of(dev).end_group(); }

}  // namespace

// The caller owns the device and drops it; the collector is only borrowed and must outlive it.
// Throws a MuPDF error when allocation fails, so call it inside fz_try.
fz_device* new_collector_device(fz_context* ctx, Collector& c) {
  CollectorDevice* dev = fz_new_derived_device(ctx, CollectorDevice);
  dev->collector = &c;
  // The device starts zeroed and MuPDF skips callbacks left null, so a new handler has no effect
  // until it is assigned here.
  dev->base.fill_path = fill_path;
  dev->base.stroke_path = stroke_path;
  dev->base.clip_path = clip_path;
  dev->base.clip_stroke_path = clip_stroke_path;
  dev->base.fill_text = fill_text;
  dev->base.stroke_text = stroke_text;
  dev->base.clip_text = clip_text;
  dev->base.clip_stroke_text = clip_stroke_text;
  dev->base.ignore_text = ignore_text;
  dev->base.fill_image = fill_image;
  dev->base.fill_image_mask = fill_image_mask;
  dev->base.fill_shade = fill_shade;
  dev->base.clip_image_mask = clip_image_mask;
  dev->base.pop_clip = pop_clip;
  dev->base.begin_mask = begin_mask;
  dev->base.end_mask = end_mask;
  dev->base.begin_group = begin_group;
  dev->base.end_group = end_group;
  return &dev->base;
}

}  // namespace fapiao::pdf::detail
