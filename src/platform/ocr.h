// Reading printed text from pixels: the one adapter around the text
// recogniser (Tesseract with its simplified Chinese model).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gray_image.h"

namespace fapiao::ocr {

// The model's file name, and the environment variable that names a folder
// holding it before the places looked at by default.
inline constexpr const char* kModelFile = "chi_sim.traineddata";
inline constexpr const char* kModelFolderVariable = "FAPIAO_TESSDATA";

// One recognised character and its box, in pixels of the image read (the
// image as straightened, see Reading::image), x rightwards, y downwards.
struct Symbol {
  std::string text;  // UTF-8
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool starts_word = false;
};

// A line of text as the recogniser found it: its characters left to right,
// where its baseline runs (y at x0 and at x1), and its height (ascenders and
// descenders included).
struct Line {
  std::vector<Symbol> symbols;
  int x0 = 0, x1 = 0;
  double baseline_y0 = 0, baseline_y1 = 0;
  double height = 0;
};

struct Reading {
  GrayImage image;  // the image as read: turned straight when it lay askew
  double skew_degrees = 0;
  std::vector<Line> lines;
};

// The folder the model was found in: `FAPIAO_TESSDATA`, res/tessdata beside
// the program, Tesseract's own TESSDATA_PREFIX, then the system's tessdata
// folders; nothing when none holds kModelFile (or this build has no
// recogniser).
std::optional<std::string> model_folder();

// Straightens `image` (a page scanned or photographed up to a few degrees
// askew) and reads its text. A recogniser serves one thread at a time; at
// most four are made (each on first need: about 70 ms and 60 MB), and a
// thread waits for one when all four are reading. Throws StopError: of kind unsupported
// when there is no model or no recogniser in this build, of kind limit when
// recognition takes longer than a page's budget.
Reading read_text(GrayImage image);

// Called first thing in main: the recogniser's OpenMP runtime reads
// OMP_THREAD_LIMIT once, as the program loads, and each reading thread must
// recognise on itself alone (many threads each starting a team of their own
// would oversubscribe the cores). Where the variable is not set, sets it to 1
// and starts the program again in place; returns when nothing had to be done
// (or the restart failed, which costs speed only).
void limit_recogniser_threads(char** argv) noexcept;

// Reads one part of an image already read (Reading::image), left, top,
// width and height in its pixels, as a single block of text: a large title
// beside smaller text is read better alone. Boxes are in the whole image's
// pixels. Throws as read_text does.
std::vector<Line> read_region(const GrayImage& image, int left, int top, int width, int height);

// Frees the recognisers no thread is using; a later read makes a new one.
void end_reading_thread() noexcept;

}  // namespace fapiao::ocr
