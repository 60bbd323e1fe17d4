/*
 * Turns a stream of calls, or a whole tree, into JSON text, gathering the bytes in a fixed buffer
 * that goes to the sink when it is full and at `Finish`. A value passes through `BeforeValue`,
 * which writes the comma and line break it needs, and `AfterValue`, which ends a root value. For a
 * member the name does the separator work and sets `after_name_`, so the value behind it adds
 * nothing. `Begin` and `End` push and pop the state kept in `object_` and `filled_` at `depth_`,
 * and calls out of order are caught by checks on that state.
 */
#include "base/json/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/json/number_format.h"
#include "base/json/value.h"
#include "base/text/utf.h"

namespace vuldo::json {
namespace {

// What a byte of a string needs: nothing (0), an ASCII escape (1), or decoding as part of a UTF-8 sequence
// (2).
using EscapeTable = std::array<std::uint8_t, 256>;

// Bytes from 0x80 up get 2 in every table, even where the mode copies them, because `Quoted` must
// decode a sequence to know that it is valid. The cast in the last loop keeps the index from going
// negative where char is signed.
constexpr EscapeTable MakeTable(std::string_view also_escaped) {
  EscapeTable table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 1;
  for (int c = 0x80; c < 0x100; ++c) table[c] = 2;
  table['"'] = 1;
  table['\\'] = 1;
  for (char c : also_escaped) table[static_cast<unsigned char>(c)] = 1;
  return table;
}

constexpr EscapeTable kMinimal = MakeTable("");
constexpr EscapeTable kGuarded = MakeTable("\x7f");
constexpr EscapeTable kStrict = MakeTable("&'+<>`\x7f");

const std::uint8_t* TableFor(Escape escaping) {
  switch (escaping) {
    case Escape::Minimal:
      return kMinimal.data();
    case Escape::Guarded:
      return kGuarded.data();
    case Escape::Strict:
      return kStrict.data();
  }
  // Reached only by a value outside the enumeration, which gets the table that escapes the most.
  return kStrict.data();
}

// Besides the ranges explained below, this takes code points that need a surrogate pair, the
// private use area and the wide and narrow spaces: U+3000 is escaped, while U+00E9 is copied.
bool IsGuarded(char32_t c) {
  if (c <= 0xA0) return true;  // the C1 controls and the no-break space; ASCII never comes here
  if (c > 0xFFFF) return true;
  if (c >= 0xE000 && c <= 0xF8FF) return true;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A line feed and the indentation of 32 levels.
constexpr std::string_view kLineBreak = "\n                                                                ";

}  // namespace

// The options are copied, so the caller's may go away, but the sink is held by reference and must
// outlive the writer. A byte order mark only enters the buffer here and reaches the sink with the
// first flush.
Writer::Writer(Sink& sink, const WriteOptions& options)
    : sink_(sink), options_(options), escapes_(TableFor(options.Escaping)) {
  if (options_.ByteOrderMark) Put("\xEF\xBB\xBF");
}

// `end_` goes back only after the sink returns, so a sink that throws leaves the bytes in the
// buffer.
void Writer::Flush() {
  if (end_ != buffer_) sink_.Write(std::string_view(buffer_, static_cast<std::size_t>(end_ - buffer_)));
  end_ = buffer_;
}

// Nothing is closed on the caller's behalf: an open container or a name without its value raises.
// No destructor flushes, so bytes still buffered when the writer goes away never reach the sink.
void Writer::Finish() {
  RequireOperation(depth_ == 0 && !after_name_, "JSON_WRITER_UNFINISHED:{} open", depth_);
  Flush();
}

// Fills the room left, flushes and goes on. With 10 bytes free, a text of 20000 goes in as 10,
// 16384 and 3606 bytes. The cuts fall anywhere, so a sink may get a token or a UTF-8 sequence in
// two parts.
void Writer::PutLong(std::string_view text) {
  while (!text.empty()) {
    if (end_ == buffer_ + sizeof buffer_) Flush();
    const std::size_t room = static_cast<std::size_t>(buffer_ + sizeof buffer_ - end_);
    const std::size_t count = std::min(room, text.size());
    std::memcpy(end_, text.data(), count);
    end_ += count;
    text.remove_prefix(count);
  }
}

void Writer::LineBreak() {
  if (options_.CrLfInside) Put('\r');
  // One line feed and two spaces a level. At depth 40 that is 81 characters: the first 65 come
  // from the whole constant, and the other 16 from its spaces, skipping the line feed at index 0.
  std::size_t count = 1 + static_cast<std::size_t>(depth_) * 2;
  Put(kLineBreak.substr(0, std::min(count, kLineBreak.size())));
  for (count -= std::min(count, kLineBreak.size()); count > 0;
       count -= std::min(count, kLineBreak.size() - 1)) {
    Put(kLineBreak.substr(1, std::min(count, kLineBreak.size() - 1)));
  }
}

void Writer::BeforeValue() {
  if (after_name_) {
    after_name_ = false;
    return;
  }
  // Root values have no separator here; with `LineFeedAtEnd`, `AfterValue` puts each on a line of
  // its own.
  if (depth_ == 0) return;
  const int top = depth_ - 1;
  RequireOperation(!object_[top], "JSON_WRITER_VALUE_WITHOUT_NAME");
  if (filled_[top]) Put(',');
  filled_[top] = true;
  if (options_.Indented) LineBreak();
}

void Writer::AfterValue() {
  if (depth_ == 0 && options_.LineFeedAtEnd) Put('\n');
}

// Marks the object as filled before its value exists, because `BeforeValue` returns early after a
// name. In {"a":1,"b":2} the comma is therefore written by the name "b", not by a value.
void Writer::BeforeName() {
  RequireOperation(depth_ > 0 && object_[depth_ - 1] && !after_name_, "JSON_WRITER_NAME_OUTSIDE_OBJECT");
  const int top = depth_ - 1;
  if (filled_[top]) Put(',');
  filled_[top] = true;
  if (options_.Indented) LineBreak();
}

void Writer::Name(std::string_view name) {
  BeforeName();
  Quoted(name);
  Put(options_.Indented ? std::string_view(": ") : std::string_view(":"));
  after_name_ = true;
}

// The text goes out without any check or escaping, so the quotes and the limits on its characters
// are up to the caller.
void Writer::QuotedName(std::string_view quoted) {
  BeforeName();
  Put(quoted);
  Put(options_.Indented ? std::string_view(": ") : std::string_view(":"));
  after_name_ = true;
}

void Writer::Begin(bool object) {
  BeforeValue();
  RequireOperation(depth_ < MaxDepth, "JSON_WRITER_TOO_DEEP:{}", MaxDepth);
  Put(object ? '{' : '[');
  // `depth_` is the index of the new container until it is raised, and the check above keeps that
  // index inside both arrays.
  object_[depth_] = object;
  filled_[depth_] = false;
  ++depth_;
}

void Writer::End(bool object) {
  RequireOperation(depth_ > 0 && object_[depth_ - 1] == object && !after_name_, "JSON_WRITER_UNBALANCED");
  // Lowered before the line break, so that the closing bracket lines up with the line that opened
  // the container, and before `AfterValue`, which must see depth 0 for a root. An empty container
  // gets no break and stays {} or [].
  --depth_;
  if (filled_[depth_] && options_.Indented) LineBreak();
  Put(object ? '}' : ']');
  AfterValue();
}

void Writer::BeginObject() { Begin(true); }
void Writer::EndObject() { End(true); }
void Writer::BeginArray() { Begin(false); }
void Writer::EndArray() { End(false); }

void Writer::Null() {
  BeforeValue();
  Put("null");
  AfterValue();
}

void Writer::Bool(bool value) {
  BeforeValue();
  Put(value ? std::string_view("true") : std::string_view("false"));
  AfterValue();
}

void Writer::Int(std::int64_t value) {
  BeforeValue();
  // The longest text, that of the smallest 64-bit integer, takes 20 characters, so the conversion
  // cannot run out of room.
  char text[24];
  Put(std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
  AfterValue();
}

void Writer::UInt(std::uint64_t value) {
  BeforeValue();
  char text[24];
  Put(std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
  AfterValue();
}

void Writer::Double(double value) {
  char text[MaxNumberText];
  // Formatted before `BeforeValue`, so that a number refused with an exception leaves no stray
  // comma and `after_name_` as it was.
  const char* end = FormatDouble(value, text, options_.PointInWholeDoubles);
  BeforeValue();
  Put(std::string_view(text, static_cast<std::size_t>(end - text)));
  AfterValue();
}

void Writer::Float(float value) {
  char text[MaxNumberText];
  const char* end = FormatFloat(value, text, options_.PointInWholeDoubles);
  BeforeValue();
  Put(std::string_view(text, static_cast<std::size_t>(end - text)));
  AfterValue();
}

void Writer::NumberText(std::string_view text) {
  BeforeValue();
  Put(text);
  AfterValue();
}

void Writer::String(std::string_view text) {
  BeforeValue();
  Quoted(text);
  AfterValue();
}

void Writer::Escaped(char16_t unit) {
  const char* digits = options_.LowerCaseHex ? "0123456789abcdef" : "0123456789ABCDEF";
  const char text[6] = {'\\',
                        'u',
                        digits[unit >> 12],
                        digits[(unit >> 8) & 0xF],
                        digits[(unit >> 4) & 0xF],
                        digits[unit & 0xF]};
  Put(std::string_view(text, sizeof text));
}

void Writer::Quoted(std::string_view text) {
  Put('"');
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = begin;
  const auto* end = p + text.size();
  const bool strict = options_.Escaping == Escape::Strict;
  const bool escape_non_ascii = strict || options_.EscapeNonAscii;
  while (p < end) {
    const unsigned char* run = p;
    // Eight bytes a step while none of them is escaped (most texts are ids without one), then byte by byte.
    while (end - p >= 8 && (escapes_[p[0]] | escapes_[p[1]] | escapes_[p[2]] | escapes_[p[3]] |
                            escapes_[p[4]] | escapes_[p[5]] | escapes_[p[6]] | escapes_[p[7]]) == 0)
      p += 8;
    while (p < end && escapes_[*p] == 0) ++p;
    // Everything between two escapes is copied in one piece; the run is empty when escapes follow
    // each other.
    Put(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
    if (p == end) break;
    if (*p < 0x80) {
      switch (*p) {
        case '"':
          strict ? Escaped('"') : Put("\\\"");
          break;
        case '\\':
          Put("\\\\");
          break;
        case '\b':
          Put("\\b");
          break;
        case '\t':
          Put("\\t");
          break;
        case '\n':
          Put("\\n");
          break;
        case '\f':
          Put("\\f");
          break;
        case '\r':
          Put("\\r");
          break;
        default:
          Escaped(*p);
      }
      ++p;
      continue;
    }
    // Decoding moves `position` past the sequence, and the difference is its length in bytes: for
    // U+00E9 at byte 1, `position` goes from 1 to 3 and the length is 2.
    std::size_t position = static_cast<std::size_t>(p - begin);
    const std::optional<char32_t> code_point = TryNextCodePoint(text, position);
    const std::size_t length = position - static_cast<std::size_t>(p - begin);
    if (!code_point) {
      throw Error(ErrorKind::Argument, "JSON_TEXT_NOT_UTF8:byte " + std::to_string(p - begin), "text");
    }
    if (escape_non_ascii || (options_.Escaping == Escape::Guarded && IsGuarded(*code_point))) {
      // U+1F600 gives the two units D83D and DE00, each written as an escape.
      char16_t units[2];
      for (int i = 0, count = EncodeUtf16(*code_point, units); i < count; ++i) Escaped(units[i]);
    } else {
      Put(std::string_view(reinterpret_cast<const char*>(p), length));
    }
    p += length;
  }
  Put('"');
}

// Recurses once per level of nesting; `Begin` raises past `MaxDepth`, which also bounds this
// recursion.
void Writer::Tree(const Value& value) {
  switch (value.GetKind()) {
    case Value::Kind::Null:
      return Null();
    case Value::Kind::Bool:
      return Bool(value.AsBool());
    case Value::Kind::Number:
      // A double whose text is 3 becomes 3.0 here. An integer 3 stays as it is, and so does 1e5,
      // whose exponent already marks it as a double.
      if (options_.PointInWholeDoubles && !value.IsInteger() &&
          value.NumberText().find_first_of(".eE") == std::string_view::npos) {
        BeforeValue();
        Put(value.NumberText());
        Put(".0");
        return AfterValue();
      }
      return NumberText(value.NumberText());
    case Value::Kind::String:
      return String(value.AsString());
    case Value::Kind::Array:
      BeginArray();
      for (const Value& item : value.Items()) Tree(item);
      return EndArray();
    case Value::Kind::Object:
      break;
  }
  const std::vector<Member>& members = value.Members();
  BeginObject();
  if (options_.SortMembers) {
    // Pointers are sorted, so the tree stays untouched and no member is copied. Names compare by
    // bytes, so B comes before a, and the stable sort keeps repeated names in order, so the last
    // one, which `Find` returns, is still last.
    std::vector<const Member*> sorted;
    sorted.reserve(members.size());
    for (const Member& member : members) sorted.push_back(&member);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Member* a, const Member* b) { return a->Name < b->Name; });
    for (const Member* member : sorted) {
      Name(member->Name);
      Tree(member->Value);
    }
  } else {
    for (const Member& member : members) {
      Name(member.Name);
      Tree(member.Value);
    }
  }
  EndObject();
}

}  // namespace vuldo::json
