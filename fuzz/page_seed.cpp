// Writes a PDF file's first page as a seed: OUT.page in the grid target's
// text form (see page_codec.h), OUT.txt as the page's raw extracted text for
// the text target.      fapiao-page-seed IN.pdf OUT.page|OUT.txt
#include <fstream>
#include <iostream>
#include <string>

#include "page/lines.h"
#include "page_codec.h"
#include "platform/pdf.h"
#include "util/error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fapiao-page-seed IN.pdf OUT.page|OUT.txt\n";
    return 2;
  }
  try {
    auto page = fapiao::pdf::load_first_page(argv[1]);
    const std::string out = argv[2];
    std::ofstream file(out, std::ios::binary);
    if (out.ends_with(".txt"))
      file << fapiao::page::extract_text(page.chars).value_or("");
    else
      file << fapiao::fuzz::encode_page(page);
  } catch (const fapiao::StopError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
