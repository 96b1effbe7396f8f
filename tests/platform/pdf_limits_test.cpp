// A page that would take too much memory, too many objects or too long stops
// with a clear error instead of exhausting the machine.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "pdf_fixture.h"
#include "platform/pdf/engine.h"
#include "platform/pdf/limits.h"
#include "util/error.h"
#include "util/large_input.h"

namespace fapiao {
namespace {

// A one-page PDF whose content stream is `content`, with `annots` square
// annotations and a correct xref table.
std::string one_page_pdf(const std::string& content, int annots = 0) {
  std::string refs;
  for (int i = 0; i < annots; ++i) refs += std::to_string(i + 5) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [" + refs +
          "] >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  for (int i = 0; i < annots; ++i) {
    const std::string x = std::to_string(i % 500), y = std::to_string(i % 800);
    objects.push_back("<< /Type /Annot /Subtype /Square /Rect [" + x + " " + y + " " + x + " " + y +
                      "] /C [0 0 0] >>");
  }
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string many_lines(int n) {
  std::string content;
  for (int i = 0; i < n; ++i) content += "10 " + std::to_string(i % 800) + " m 300 10 l S\n";
  return content;
}

std::string stop_detail(const std::string& pdf, const pdf::detail::Limits& limits) {
  try {
    pdf::detail::load_first_page_from_memory(pdf, "hostile.pdf", limits);
  } catch (const StopError& e) {
    EXPECT_EQ(e.file(), "hostile.pdf");
    return e.detail();
  }
  return "(read without error)";
}

TEST(PdfLimits, WithinTheLimitsThePageIsRead) {
  const auto page =
      pdf::detail::load_first_page_from_memory(one_page_pdf(many_lines(2000)), "many.pdf", {});
  EXPECT_EQ(page.lines.size(), 2000u);
  EXPECT_EQ(page.edges.size(), 2000u);
}

TEST(PdfLimits, TooManyObjects) {
  pdf::detail::Limits limits;
  limits.max_objects = 500;
  EXPECT_NE(stop_detail(one_page_pdf(many_lines(2000)), limits).find("数量过多"),
            std::string::npos);
}

TEST(PdfLimits, TooMuchMemory) {
  pdf::detail::Limits limits;
  limits.memory_cap = 800 << 10;
  EXPECT_NE(stop_detail(testing::read_file(testing::pdf_fixture("text.pdf")), limits)
                .find("超出了可用内存上限"),
            std::string::npos);
}

TEST(PdfLimits, TheMemoryCapHoldsForAllEnginesTogether) {
  constexpr std::size_t cap = std::size_t{32} << 20;
  pdf::end_reading_thread();  // only these two engines hold memory
  pdf::detail::Engine a(cap);
  pdf::detail::Engine b(cap);
  void* held = fz_malloc_no_throw(a.ctx(), cap - (std::size_t{2} << 20));
  ASSERT_NE(held, nullptr);
  // Engines claim room in steps, so the total may have held part of it before.
  EXPECT_GE(pdf::detail::engines_memory(), cap - (std::size_t{2} << 20));

  // Within b's own cap, beyond what all engines may hold together.
  void* refused = fz_malloc_no_throw(b.ctx(), std::size_t{3} << 20);
  EXPECT_EQ(refused, nullptr);
  EXPECT_TRUE(b.memory_exhausted());
  EXPECT_TRUE(b.crowded());

  // A file that fits its own cap is still read while another engine holds
  // the memory: it is read again alone.
  pdf::detail::Limits limits;
  limits.memory_cap = cap;
  const auto page = pdf::detail::load_first_page_from_memory(
      testing::read_file(testing::pdf_fixture("text.pdf")), "text.pdf", limits);
  EXPECT_FALSE(page.chars.empty());

  fz_free(a.ctx(), held);
  void* fits = fz_malloc_no_throw(b.ctx(), std::size_t{3} << 20);
  EXPECT_NE(fits, nullptr);
  fz_free(b.ctx(), fits);
  EXPECT_FALSE(a.crowded());
}

// 10,000 annotations take the engine past a large input's worth of memory
// (about 30 MB). On a reading thread the file then stops, takes one of the
// places for large inputs and is read again with it, in full; a small file
// takes none. Four threads at once: each file whole, never more places than
// there are.
TEST(PdfLimits, AFileLargeForTheEngineIsReadWithAPlaceForLargeInputs) {
  const std::string pdf = one_page_pdf("", 10'000);
  const std::string small = testing::read_file(testing::pdf_fixture("text.pdf"));
  ASSERT_EQ(pdf::load_first_page_from_memory(pdf, "annots.pdf").annots.size(), 10'000u);
  {
    const large_input::Item item;
    EXPECT_FALSE(pdf::load_first_page_from_memory(small, "text.pdf").chars.empty());
    EXPECT_EQ(large_input::places_taken(), 0);
    EXPECT_EQ(pdf::load_first_page_from_memory(pdf, "annots.pdf").annots.size(), 10'000u);
    EXPECT_EQ(large_input::places_taken(), 1);
  }
  EXPECT_EQ(large_input::places_taken(), 0);

  std::atomic<int> most{0};
  std::vector<std::size_t> annots(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < annots.size(); ++t) {
    threads.emplace_back([&, t] {
      const large_input::Item item;
      annots[t] = pdf::load_first_page_from_memory(pdf, "annots.pdf").annots.size();
      const int now = large_input::places_taken();
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      pdf::end_reading_thread();
    });
  }
  for (auto& t : threads) t.join();
  for (const std::size_t n : annots) EXPECT_EQ(n, 10'000u);
  EXPECT_GE(most.load(), 1);
  EXPECT_LE(most.load(), large_input::kLargeReaders);
  EXPECT_EQ(large_input::places_taken(), 0);
}

TEST(PdfLimits, TooLong) {
  pdf::detail::Limits limits;
  limits.max_time = std::chrono::milliseconds(0);
  EXPECT_NE(stop_detail(one_page_pdf(many_lines(2000)), limits).find("超时"), std::string::npos);
}

// One path of many rectangles is counted as it is drawn: it stops at the
// object cap before the engine has built (or we have converted) all of it.
TEST(PdfLimits, OnePathOfManyRectanglesStopsAtTheCapWhileDrawn) {
  std::string content;
  for (int i = 0; i < 300000; ++i) content += "0 0 1 1 re\n";
  content += "f\n";
  pdf::detail::Limits limits;
  limits.max_objects = 500;
  limits.memory_cap = 3 << 20;  // far less than the whole path would take
  EXPECT_NE(stop_detail(one_page_pdf(content), limits).find("数量过多"), std::string::npos);
}

// The time budget covers opening and repairing the file too.
TEST(PdfLimits, OpeningAndRepairingCountTowardsTheTimeBudget) {
  std::string damaged = "%PDF-1.4\n";
  for (int i = 0; i < 200000; ++i) damaged += static_cast<char>('a' + (i * 7919) % 26);
  pdf::detail::Limits limits;
  limits.max_time = std::chrono::milliseconds(0);
  EXPECT_NE(stop_detail(damaged, limits).find("打开或修复文件超时"), std::string::npos);
}

TEST(PdfLimits, DeeplyNestedStatesAreHarmless) {
  std::string content;
  for (int i = 0; i < 5000; ++i) content += "q 0 0 1 rg ";
  content += "10 10 m 300 10 l S ";
  for (int i = 0; i < 5000; ++i) content += "Q ";
  content += "10 20 m 300 20 l S ";
  pdf::detail::Limits limits;
  limits.max_state_depth = 100;
  const auto page =
      pdf::detail::load_first_page_from_memory(one_page_pdf(content), "q.pdf", limits);
  ASSERT_EQ(page.lines.size(), 2u);
  EXPECT_EQ(page.lines[0].non_stroking_color, (page::Color{std::vector<double>{0, 0, 1}}));
  EXPECT_EQ(page.lines[1].non_stroking_color, page::Color{});  // every q undone
}

}  // namespace
}  // namespace fapiao
