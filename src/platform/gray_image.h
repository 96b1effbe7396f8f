// A page as a picture: eight-bit gray pixels, as an image file or a rendered
// page gives them, for the QR decoder and the text recogniser.
#pragma once

#include <cstddef>
#include <vector>

namespace fapiao {

struct GrayImage {
  std::vector<unsigned char> pixels;  // row after row, no padding; 0 black, 255 white
  int width = 0;
  int height = 0;
  double dpi = 0;  // pixels per inch on the paper, as far as known
};

}  // namespace fapiao
