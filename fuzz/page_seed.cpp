// Writes the text form of a PDF file's first page (see page_codec.h), the
// seed format of the grid fuzz target:  fapiao-page-seed IN.pdf OUT.page
#include <fstream>
#include <iostream>

#include "page_codec.h"
#include "platform/pdf.h"
#include "util/error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fapiao-page-seed IN.pdf OUT.page\n";
    return 2;
  }
  try {
    auto page = fapiao::pdf::load_first_page(argv[1]);
    std::ofstream(argv[2], std::ios::binary) << fapiao::fuzz::encode_page(page);
  } catch (const fapiao::StopError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
