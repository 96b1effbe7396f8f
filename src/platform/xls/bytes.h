// Little-endian byte reading and writing for the BIFF8 layer. A read past
// the end of its span is a damaged file: StopError, never an overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fapiao::xls {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The step name of every failure while a workbook is read.
inline constexpr const char* kReadStep = "读取Excel文件";

[[noreturn]] void damaged(const std::string& what);

class ByteReader {
 public:
  explicit ByteReader(ByteView data) : data_(data) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  double f64();
  ByteView take(std::size_t n);
  void skip(std::size_t n) { take(n); }

  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool at_end() const { return pos_ == data_.size(); }

 private:
  void need(std::size_t n) const;
  ByteView data_;
  std::size_t pos_ = 0;
};

void put_u8(Bytes& out, std::uint8_t v);
void put_u16(Bytes& out, std::uint16_t v);
void put_u32(Bytes& out, std::uint32_t v);
void put_f64(Bytes& out, double v);
void put_bytes(Bytes& out, ByteView v);

// Overwrites the little-endian value at `at` (which must lie inside `out`).
void patch_u16(Bytes& out, std::size_t at, std::uint16_t v);
void patch_u32(Bytes& out, std::size_t at, std::uint32_t v);

std::uint16_t get_u16(ByteView data, std::size_t at);
std::uint32_t get_u32(ByteView data, std::size_t at);

// Where the bytes of a file being saved go, in order, a piece at a time: a
// report of many rows is written as it is laid out, never held whole.
using ByteOut = std::function<void(ByteView)>;

// Bytes laid out for a ByteOut: appended to `bytes()` and handed on in
// pieces of about a MiB; `position()` counts everything since the start.
class PieceOut {
 public:
  explicit PieceOut(const ByteOut& out, std::size_t start = 0) : out_(out), done_(start) {}
  PieceOut(const PieceOut&) = delete;
  PieceOut& operator=(const PieceOut&) = delete;

  Bytes& bytes() { return pending_; }
  std::size_t position() const { return done_ + pending_.size(); }
  // Hands on what is pending once it is a piece's worth.
  void step() {
    if (pending_.size() >= kPiece) flush();
  }
  void flush() {
    if (pending_.empty()) return;
    out_(pending_);
    done_ += pending_.size();
    pending_.clear();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  const ByteOut& out_;
  std::size_t done_;
  Bytes pending_;
};

}  // namespace fapiao::xls
