// A MuPDF device that hands every painted path and every shown text to the
// collector. Clipping paths are not painted and are ignored; text is taken
// whatever its render mode (filled, stroked, clipping or invisible), as a
// reader of the page's characters expects. Images are kept only as the
// page's QR code candidates.
#include "platform/pdf/collector.h"

namespace fapiao::pdf::detail {

namespace {

struct CollectorDevice {
  fz_device base;
  Collector* collector;
};

Collector& of(fz_device* dev) { return *reinterpret_cast<CollectorDevice*>(dev)->collector; }

void fill_path(fz_context*, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
               const float*, float, fz_color_params) {
  of(dev).paint_path(path, ctm, false, true);
}

void stroke_path(fz_context*, fz_device* dev, const fz_path* path, const fz_stroke_state*,
                 fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params) {
  of(dev).paint_path(path, ctm, true, false);
}

void fill_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*,
               const float*, float, fz_color_params) {
  of(dev).show_text(text, ctm);
}

void stroke_text(fz_context*, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                 fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params) {
  of(dev).show_text(text, ctm);
}

void clip_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
  of(dev).show_text(text, ctm);
}

void clip_stroke_text(fz_context*, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                      fz_matrix ctm, fz_rect) {
  of(dev).show_text(text, ctm);
}

void ignore_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix ctm) {
  of(dev).show_text(text, ctm);
}

void fill_image(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, float,
                fz_color_params) {
  of(dev).paint_image(image, ctm, false);
}

void fill_image_mask(fz_context*, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace*,
                     const float*, float, fz_color_params) {
  of(dev).paint_image(image, ctm, true);
}

}  // namespace

fz_device* new_collector_device(fz_context* ctx, Collector& c) {
  CollectorDevice* dev = fz_new_derived_device(ctx, CollectorDevice);
  dev->collector = &c;
  dev->base.fill_path = fill_path;
  dev->base.stroke_path = stroke_path;
  dev->base.fill_text = fill_text;
  dev->base.stroke_text = stroke_text;
  dev->base.clip_text = clip_text;
  dev->base.clip_stroke_text = clip_stroke_text;
  dev->base.ignore_text = ignore_text;
  dev->base.fill_image = fill_image;
  dev->base.fill_image_mask = fill_image_mask;
  return &dev->base;
}

}  // namespace fapiao::pdf::detail
