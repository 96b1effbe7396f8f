#include "readers/scan_page.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "page/shapes.h"
#include "platform/qr.h"
#include "record/qr_text.h"
#include "util/error.h"

namespace fapiao::readers {

namespace {

// The width a picture of an invoice stands for when it does not say its
// resolution: the classic, the fully digital and the A4 page are all 210 mm
// wide.
constexpr double kAssumedWidthPoints = 595.0;
// Below the baseline, in units of the line's height: a glyph box's descent.
constexpr double kDescent = 0.15;

bool usable(char32_t c) {
  if (c < 0x21 || c == 0x7F || c == 0x3000 || c == 0xFFFD) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;  // private use
  return true;
}

char32_t first_code_point(const std::string& text) {
  if (text.empty()) return 0;
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra && i < static_cast<int>(text.size()); ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0x3F);
  return c;
}

double baseline_at(const ocr::Line& line, double x) {
  if (line.x1 == line.x0) return line.baseline_y0;
  return line.baseline_y0 +
         (line.baseline_y1 - line.baseline_y0) * (x - line.x0) / (line.x1 - line.x0);
}

// The line's height in pixels: the recogniser's row height, else its
// tallest character.
double line_height(const ocr::Line& line) {
  double tallest = 0;
  for (const auto& s : line.symbols) tallest = std::max(tallest, double(s.y1 - s.y0));
  return line.height > 0 ? std::max(line.height, tallest * 0.8) : tallest;
}

// A smaller copy (a box average over `factor` × `factor` pixels).
GrayImage shrunk(const GrayImage& image, int factor) {
  GrayImage out;
  out.width = image.width / factor;
  out.height = image.height / factor;
  out.dpi = image.dpi / factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sum = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx)
          sum += image.pixels[static_cast<std::size_t>(y * factor + dy) * image.width +
                              static_cast<std::size_t>(x * factor + dx)];
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          static_cast<unsigned char>(sum / (factor * factor));
    }
  return out;
}

bool is_digit(const std::string& text) {
  return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

// The recogniser reads the yuan sign before an amount as one of a few
// look-alike ideographs. One of them standing alone before a figure with two
// decimals (the way amounts are printed, and no ideograph is) is the sign.
bool is_yuan_lookalike(const std::string& text) {
  for (std::string_view look :
       {"王", "芋", "对", "革", "羊", "半", "关", "平", "手", "羔", "辛", "孝",    "半",
        "兰", "丰", "洋", "芍", "圭", "和", "往", "x",  "X",  "Y",  "y",  "\u00A5"})
    if (text == look) return true;
  return false;
}

bool amount_follows(const std::vector<ocr::Symbol>& symbols, std::size_t i) {
  std::size_t k = i + 1;
  std::size_t digits = 0;
  while (k < symbols.size() && is_digit(symbols[k].text)) ++k, ++digits;
  if (digits == 0 || k + 2 >= symbols.size() + 0 || symbols[k].text != ".") return false;
  return k + 2 < symbols.size() + 1 && is_digit(symbols[k + 1].text) &&
         is_digit(symbols[k + 2].text) &&
         (k + 3 == symbols.size() || !is_digit(symbols[k + 3].text));
}

std::string symbol_text(const ocr::Line& line, std::size_t i, double height) {
  const auto& symbols = line.symbols;
  const std::string& text = symbols[i].text;
  if (!is_yuan_lookalike(text) || !amount_follows(symbols, i)) return text;
  // Alone: a gap before it, or nothing.
  if (i > 0 && symbols[i].x0 - symbols[i - 1].x1 < height * 0.25 &&
      !(symbols[i - 1].text == ")" || symbols[i - 1].text == "）" || symbols[i - 1].text == ":" ||
        symbols[i - 1].text == "："))
    return text;
  return "¥";
}

// The title a QR code's type stands for, for a page whose printed title the
// recogniser could not read (a seal lies over it, the font is ornate): the
// code decides which kind of invoice the page is.
// The region a classic invoice code names (its second to fifth digits, of
// 12; the first four of 10): the tax bureau that printed it, whose name
// begins the invoice's title.
std::string_view region_of_code(std::string_view code) {
  struct Region {
    std::string_view digits, name;
  };
  static constexpr Region kRegions[] = {
      {"1100", "北京"}, {"1200", "天津"}, {"1300", "河北"}, {"1400", "山西"},   {"1500", "内蒙古"},
      {"2100", "辽宁"}, {"2102", "大连"}, {"2200", "吉林"}, {"2300", "黑龙江"}, {"3100", "上海"},
      {"3200", "江苏"}, {"3300", "浙江"}, {"3302", "宁波"}, {"3400", "安徽"},   {"3500", "福建"},
      {"3502", "厦门"}, {"3600", "江西"}, {"3700", "山东"}, {"3702", "青岛"},   {"4100", "河南"},
      {"4200", "湖北"}, {"4300", "湖南"}, {"4400", "广东"}, {"4403", "深圳"},   {"4500", "广西"},
      {"4600", "海南"}, {"5000", "重庆"}, {"5100", "四川"}, {"5200", "贵州"},   {"5300", "云南"},
      {"5400", "西藏"}, {"6100", "陕西"}, {"6200", "甘肃"}, {"6300", "青海"},   {"6400", "宁夏"},
      {"6500", "新疆"},
  };
  const std::string_view digits = code.size() == 12   ? code.substr(1, 4)
                                  : code.size() == 10 ? code.substr(0, 4)
                                                      : std::string_view();
  for (const Region& r : kRegions)
    if (r.digits == digits) return r.name;
  return {};
}

std::string title_for_qr(const QrFields& qr) {
  switch (qr.form) {
    case QrForm::classic:
    case QrForm::blockchain:
      return std::string(region_of_code(qr.code)) +
             (qr.type_code == "20" ? "增值税电子专用发票" : "增值税电子普通发票");
    case QrForm::digital:
      return qr.type_code == "31" ? "电子发票（增值税专用发票）" : "电子发票（普通发票）";
    case QrForm::railway:
      return "电子发票（铁路电子客票）";
    default:
      return {};
  }
}

bool has_title(const page::Page& page) {
  std::string text;
  for (const page::Char& ch : page.chars) text += ch.text;
  for (std::string_view title : {"电子普通发票", "电子专用发票", "电子发票(", "电子发票（"})
    if (text.find(title) != std::string::npos) return true;
  return false;
}

// Puts `title` above everything else on the page, centred, as a title is printed.
void add_title(page::Page& page, const std::string& title) {
  double top = 0;
  double size = 0;
  for (const page::Char& ch : page.chars) {
    top = std::max(top, ch.y1);
    size = std::max(size, ch.size);
  }
  size = size > 0 ? std::min(size * 1.2, 24.0) : 16.0;
  std::vector<std::string> glyphs;
  for (std::size_t i = 0; i < title.size();) {
    std::size_t n = 1;
    const auto b = static_cast<unsigned char>(title[i]);
    if (b >= 0xF0)
      n = 4;
    else if (b >= 0xE0)
      n = 3;
    else if (b >= 0xC0)
      n = 2;
    glyphs.push_back(title.substr(i, n));
    i += n;
  }
  double x = (page.width - size * static_cast<double>(glyphs.size())) / 2;
  const double y0 = std::min(page.height - size, top + size * 0.5);
  std::vector<page::Char> chars;
  for (const std::string& glyph : glyphs) {
    page::Char ch;
    ch.text = glyph;
    ch.x0 = x;
    ch.x1 = x + size;
    ch.y0 = y0;
    ch.y1 = y0 + size;
    ch.size = size;
    chars.push_back(std::move(ch));
    x += size;
  }
  page.chars.insert(page.chars.begin(), chars.begin(), chars.end());
}

// The code points of a UTF-8 text, each as its own text.
std::vector<std::string> glyphs_of(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0)
      n = 4;
    else if (b >= 0xE0)
      n = 3;
    else if (b >= 0xC0)
      n = 2;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The labels the invoice forms print. The recogniser misreads a character
// of one now and then (开票日期 as 开昧日期, 识别号 as 识别与), which would hide
// the value beside it from the rules.
constexpr std::string_view kLabels[] = {
    "发票代码",     "发票号码",         "开票日期",     "校验码",   "机器编号",
    "纳税人识别号", "地址、电话",       "开户行及账号", "价税合计", "收款人",
    "复核",         "开票人",           "密码区",       "规格型号", "电子普通发票",
    "电子专用发票", "统一社会信用代码", "项目名称",     "销售方",   "购买方",
};

// Repairs a label on the line that the recogniser read with one character
// wrong (same length, labels of at least four characters) or one left out
// (labels of at least five).
bool is_label(const std::vector<std::string>& symbols_text) {
  std::string joined;
  for (const auto& t : symbols_text) joined += t;
  for (std::string_view label : kLabels)
    if (joined == label) return true;
  return false;
}

void repair_labels(ocr::Line& line) {
  auto& symbols = line.symbols;
  const auto window = [&](std::size_t start, std::size_t n) {
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < n; ++k) texts.push_back(symbols[start + k].text);
    return texts;
  };
  for (std::string_view label_text : kLabels) {
    const std::vector<std::string> label = glyphs_of(label_text);
    const std::size_t n = label.size();
    if (n < 4 || symbols.size() < n - 1) continue;
    for (std::size_t start = 0; start + n <= symbols.size(); ++start) {
      std::size_t wrong = 0, at = 0;
      for (std::size_t k = 0; k < n && wrong < 2; ++k)
        if (symbols[start + k].text != label[k]) ++wrong, at = k;
      // Another label one character away (发票代码, 发票号码) stays itself.
      if (wrong == 1 && !is_label(window(start, n))) symbols[start + at].text = label[at];
    }
    for (std::size_t start = 0; start + n - 1 <= symbols.size(); ++start) {
      // One character left out at position `gap`: the rest match in order.
      for (std::size_t gap = 0; gap < n; ++gap) {
        bool same = true;
        for (std::size_t k = 0; k + 1 < n && same; ++k)
          same = symbols[start + k].text == label[k < gap ? k : k + 1];
        if (!same) continue;
        if (start + n - 1 < symbols.size() && symbols[start + n - 1].text == label[n - 1] &&
            gap == n - 1)
          break;  // the whole label is there
        if (gap == 0 && start > 0 && symbols[start - 1].text == label[0]) break;
        if (gap == 0)
          symbols[start].text = label[0] + symbols[start].text;
        else
          symbols[start + gap - 1].text += label[gap];
        break;
      }
    }
  }
}

bool digit_or_point(const std::string& text) {
  return is_digit(text) || text == "." || text == ",";
}

// A ruling line found in the pixels: from `from` to `to` along it, and the
// rows (or columns) `first` to `last` across it.
struct Rule {
  int from = 0, to = 0, first = 0, last = 0;
};

// The long dark runs of the picture along x (`across_x` false: rows) or y,
// joined across neighbouring rows into lines at most a few pixels thick: the
// table's rules. A run may bridge a gap of two pixels (noise).
std::vector<Rule> find_rules(const GrayImage& image, bool vertical) {
  constexpr int kDark = 150;
  constexpr int kGap = 2;
  const int along = vertical ? image.height : image.width;
  const int across = vertical ? image.width : image.height;
  const int min_length = std::max(40, along / 30);
  const int max_thickness = std::max(4, across / 150);
  const auto dark = [&](int a, int c) {
    const int x = vertical ? c : a, y = vertical ? a : c;
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)] < kDark;
  };
  std::vector<Rule> done, open;
  for (int c = 0; c < across; ++c) {
    std::vector<Rule> runs;
    int a = 0;
    while (a < along) {
      if (!dark(a, c)) {
        ++a;
        continue;
      }
      int end = a, gap = 0;
      for (int k = a; k < along; ++k) {
        if (dark(k, c)) {
          end = k;
          gap = 0;
        } else if (++gap > kGap) {
          break;
        }
      }
      if (end - a + 1 >= min_length) runs.push_back({a, end, c, c});
      a = end + 1;
    }
    std::vector<Rule> next;
    for (Rule& run : runs) {
      bool joined = false;
      for (Rule& line : open) {
        const int overlap = std::min(line.to, run.to) - std::max(line.from, run.from);
        if (line.last == c - 1 && overlap > (run.to - run.from) / 2) {
          line.from = std::min(line.from, run.from);
          line.to = std::max(line.to, run.to);
          line.last = c;
          joined = true;
          break;
        }
      }
      if (!joined) next.push_back(run);
    }
    for (Rule& line : open) {
      if (line.last == c)
        next.push_back(line);
      else if (line.last - line.first + 1 <= max_thickness)
        done.push_back(line);
    }
    open = std::move(next);
  }
  for (Rule& line : open)
    if (line.last - line.first + 1 <= max_thickness) done.push_back(line);
  // A rule a little askew or uneven breaks into pieces on neighbouring rows:
  // pieces side by side, or end to end across a small gap, are one rule.
  std::sort(done.begin(), done.end(),
            [](const Rule& a, const Rule& b) { return a.first + a.last < b.first + b.last; });
  std::vector<Rule> merged;
  for (const Rule& rule : done) {
    bool joined = false;
    for (Rule& m : merged) {
      const bool near = std::abs((m.first + m.last) - (rule.first + rule.last)) <= 2 * 3;
      // A seal stamped over a rule breaks it too.
      const int bridge = std::max(3 * kGap, along / 60);
      const bool touching = rule.from <= m.to + bridge && m.from <= rule.to + bridge;
      if (near && touching) {
        m.from = std::min(m.from, rule.from);
        m.to = std::max(m.to, rule.to);
        m.first = std::min(m.first, rule.first);
        m.last = std::max(m.last, rule.last);
        joined = true;
        break;
      }
    }
    if (!joined) merged.push_back(rule);
  }
  // Text makes short runs; a table's rules along the page are long.
  const int min_rule = std::max(min_length, along / 12);
  std::erase_if(merged, [&](const Rule& r) { return r.to - r.from + 1 < min_rule; });
  return merged;
}

// The table's rules as the page's lines, and their edges.
void add_rules(const GrayImage& image, double scale, page::Page& page) {
  if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return;
  page::Paint paint;
  paint.stroke = true;
  paint.stroking_color = 0.0;
  for (const bool vertical : {false, true}) {
    for (const Rule& rule : find_rules(image, vertical)) {
      const double mid = (rule.first + rule.last + 1) / 2.0;
      page::PathOp move, line;
      move.op = 'm';
      move.count = 1;
      line.op = 'l';
      line.count = 1;
      if (vertical) {
        move.pt[0] = {mid * scale, page.height - rule.from * scale};
        line.pt[0] = {mid * scale, page.height - (rule.to + 1) * scale};
      } else {
        move.pt[0] = {rule.from * scale, page.height - mid * scale};
        line.pt[0] = {(rule.to + 1) * scale, page.height - mid * scale};
      }
      page::add_painted_path({move, line}, paint, page);
    }
  }
  page.edges = page::make_edges(page);
}

}  // namespace

bool has_usable_text(const page::Page& page) {
  for (const page::Char& ch : page.chars)
    if (usable(first_code_point(ch.text))) return true;
  return false;
}

page::Page page_from_reading(const ocr::Reading& reading) {
  page::Page page;
  const GrayImage& image = reading.image;
  const double scale =
      image.dpi > 0 ? 72.0 / image.dpi : (image.width > 0 ? kAssumedWidthPoints / image.width : 1);
  page.width = image.width * scale;
  page.height = image.height * scale;
  page.mediabox = {0, 0, page.width, page.height};
  page.cropbox = {0, 0, page.width, page.height};
  add_rules(image, scale, page);
  for (ocr::Line line : reading.lines) {
    repair_labels(line);
    const double height = line_height(line);
    if (!(height > 0)) continue;
    for (std::size_t i = 0; i < line.symbols.size(); ++i) {
      const ocr::Symbol& s = line.symbols[i];
      // A table's vertical rule read as a character: no invoice prints a bar.
      if (s.text == "|" || s.text == "｜") continue;
      double right = s.x1;
      // A glyph's box reaches the next glyph unless a space stands between
      // them, as its advance does: the recogniser takes each ideograph for a
      // word of its own, so a narrow gap is no space.
      // Within a figure the recogniser leaves gaps around a point or a
      // narrow digit: a figure is printed without spaces.
      const double narrow = i + 1 < line.symbols.size() && digit_or_point(s.text) &&
                                    digit_or_point(line.symbols[i + 1].text)
                                ? height * 1.0
                                : height * 0.5;
      if (i + 1 < line.symbols.size() && line.symbols[i + 1].x0 > right &&
          line.symbols[i + 1].x0 - right < narrow)
        right = line.symbols[i + 1].x0;
      const double bottom = baseline_at(line, (s.x0 + s.x1) / 2.0) + kDescent * height;
      page::Char ch;
      ch.text = symbol_text(line, i, height);
      ch.x0 = s.x0 * scale;
      ch.x1 = right * scale;
      ch.y0 = page.height - bottom * scale;
      ch.y1 = page.height - (bottom - height) * scale;
      ch.size = height * scale;
      page.chars.push_back(std::move(ch));
    }
  }
  return page;
}

std::optional<page::QrCode> find_qr_in(const GrayImage& image) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  const auto decode = [](const GrayImage& g) {
    return qr::decode({g.pixels.data(), g.width, g.height, g.width}, qr::Kind::page);
  };
  const auto pixels =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  std::optional<std::string> text;
  if (pixels <= qr::kMaxPixels) text = decode(image);
  // A large picture is searched smaller: the code's modules stay several
  // pixels wide at 150 dpi.
  for (int factor = 2; !text && factor <= 8; factor *= 2) {
    if (image.width / factor < 100 || image.height / factor < 100) break;
    if (pixels / (factor * factor) > qr::kMaxPixels) continue;
    text = decode(shrunk(image, factor));
    if (image.dpi > 0 && image.dpi / factor < 150) break;
  }
  if (!text) return std::nullopt;
  return page::QrCode{std::move(*text), "scan"};
}

ScannedPage read_scanned_page(GrayImage image, std::optional<page::QrCode> known_qr) {
  ScannedPage out;
  std::optional<page::QrCode> qr = known_qr ? std::move(known_qr) : find_qr_in(image);
  ocr::Reading unread;
  unread.image.width = image.width;
  unread.image.height = image.height;
  unread.image.dpi = image.dpi;
  try {
    ocr::Reading reading = ocr::read_text(std::move(image));
    out.page = page_from_reading(reading);
    if (!has_title(out.page)) {
      // A title printed large beside the header's smaller lines is often
      // run into them: the band where it stands is read again alone.
      const GrayImage& read = reading.image;
      ocr::Reading title = reading;
      title.lines = ocr::read_region(read, read.width / 4, 0, read.width / 2, read.height / 6);
      page::Page band = page_from_reading(title);
      if (has_title(band)) {
        const double bottom = out.page.height * 5 / 6, left = out.page.width / 4,
                     right = out.page.width * 3 / 4;
        std::erase_if(out.page.chars, [&](const page::Char& ch) {
          return ch.y0 >= bottom && ch.x0 >= left && ch.x1 <= right;
        });
        out.page.chars.insert(out.page.chars.begin(), band.chars.begin(), band.chars.end());
      }
    }
  } catch (const StopError& e) {
    if (e.is_run_fault()) throw;
    out.failure = e.detail();
    out.page = page_from_reading(unread);
  }
  if (qr && out.failure.empty() && !has_title(out.page)) {
    const std::string title = title_for_qr(parse_qr_text(qr->text));
    if (!title.empty()) add_title(out.page, title);
  }
  out.page.qr = std::move(qr);
  return out;
}

}  // namespace fapiao::readers
