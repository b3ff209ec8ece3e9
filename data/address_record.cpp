/*
 * Turns an AddressRecord into its fixed byte image and back, field by field in one fixed order
 * with integers stored low byte first. Writer and Reader each keep a running position, and
 * DecodeRecord accepts a span shorter than a record, reading zeros past its end. The file also
 * holds space-trimming helpers and builds the header and erased marker records, both of which are
 * recognised by their last-name text.
 */
#include "data/address_record.h"

#include <cstring>

namespace zant::data {
namespace {

class Writer {
 public:
  explicit Writer(RecordBytes& bytes) : bytes_(bytes) {}
  // Low byte first: 0x01020304 with width 4 gives 04 03 02 01, and width 2 keeps only the low 16
  // bits.
  void Int(int64_t value, int width) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < width; ++i) bytes_[pos_++] = static_cast<uint8_t>(bits >> (8 * i));
  }
  template <size_t N>
  void Text(const TextField<N>& field) {
    for (char c : field) bytes_[pos_++] = static_cast<uint8_t>(c);
  }
  void Raw(std::span<const uint8_t> raw) {
    for (uint8_t b : raw) bytes_[pos_++] = b;
  }
  size_t pos() const { return pos_; }

 private:
  RecordBytes& bytes_;
  size_t pos_ = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Past the end it gives 0 but still advances pos_, so later fields keep their offsets.
  uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, uint8_t{0}); }
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  int16_t Int16() {
    uint16_t v = Byte();
    v = static_cast<uint16_t>(v | (Byte() << 8));
    return static_cast<int16_t>(v);
  }
  // Whole fields in one copy: every record of a list is decoded on a walk.
  template <size_t N>
  void Text(TextField<N>& field) {
    // One copy only when the whole field lies inside the bytes; a field cut by the end is read
    // byte by byte and zero-filled.
    if (pos_ + N <= bytes_.size()) {
      std::memcpy(field.data(), bytes_.data() + pos_, N);
      pos_ += N;
      return;
    }
    for (char& c : field) c = static_cast<char>(Byte());
  }
  size_t pos() const { return pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

RecordBytes EncodeRecord(const AddressRecord& r) {
  // Starts zeroed, so any byte the fields do not cover stays zero.
  RecordBytes bytes{};
  Writer w(bytes);
  w.Int(r.IdNumber, 4);
  w.Int(r.EntryDate, 4);
  w.Int(r.LastMailDate, 4);
  w.Text(r.LastName);
  w.Text(r.FirstName);
  w.Text(r.Attention);
  w.Text(r.Street);
  w.Text(r.City);
  w.Text(r.State);
  w.Text(r.ZipCode);
  w.Text(r.Country);
  w.Int(r.AreaCode1, 2);
  w.Int(r.Phone1, 4);
  w.Text(r.Extension1);
  w.Int(r.AreaCode2, 2);
  w.Int(r.Phone2, 4);
  w.Text(r.Extension2);
  w.Text(r.Comment);
  w.Int(r.LabelCount, 2);
  w.Raw(r.reserved);
  return bytes;
}

AddressRecord DecodeRecord(std::span<const uint8_t> bytes) {
  AddressRecord r;
  Reader in(bytes);
  r.IdNumber = in.Int32();
  r.EntryDate = in.Int32();
  r.LastMailDate = in.Int32();
  in.Text(r.LastName);
  in.Text(r.FirstName);
  in.Text(r.Attention);
  in.Text(r.Street);
  in.Text(r.City);
  in.Text(r.State);
  in.Text(r.ZipCode);
  in.Text(r.Country);
  r.AreaCode1 = in.Int16();
  r.Phone1 = in.Int32();
  in.Text(r.Extension1);
  r.AreaCode2 = in.Int16();
  r.Phone2 = in.Int32();
  in.Text(r.Extension2);
  in.Text(r.Comment);
  r.LabelCount = in.Int16();
  // The two reserved bytes are read back verbatim, so encoding then decoding keeps them.
  r.reserved[0] = in.Byte();
  r.reserved[1] = in.Byte();
  return r;
}

// Only spaces are trimmed, not tabs or zero bytes.
std::string TrimTrailingSpaces(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimSpaces(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  return TrimTrailingSpaces(text.substr(begin));
}

AddressRecord MakeHeaderRecord(int32_t highest_id, int32_t entry_date) {
  AddressRecord r;
  r.EntryDate = entry_date;
  // The header keeps the highest ID in the LastMailDate field.
  r.LastMailDate = highest_id;
  SetText(r.LastName, kHeaderName);
  return r;
}

AddressRecord MakeErasedRecord(int32_t former_id) {
  AddressRecord r;
  // Negated in unsigned arithmetic so that no signed overflow can occur; former ID 7 gives -7.
  r.IdNumber = static_cast<int32_t>(0u - static_cast<uint32_t>(former_id));
  // Every erased record gets this same fixed entry date.
  r.EntryDate = 19500101;
  SetText(r.LastName, kErasedName);
  return r;
}

bool IsHeaderRecord(const AddressRecord& record) {
  // Header and erased records are told apart from addresses by their trimmed last-name text alone.
  return TrimTrailingSpaces(FieldBytes(record.LastName)) == kHeaderName;
}

bool IsErasedRecord(const AddressRecord& record) {
  return TrimTrailingSpaces(FieldBytes(record.LastName)) == kErasedName;
}

}  // namespace zant::data
