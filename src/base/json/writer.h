// The JSON writer: one streaming writer for every form (see options.h), fed by field lists or by a tree.
//
// Values go through a fixed buffer into a sink, so writing allocates nothing per value; call `Finish` to
// flush. Misuse (a name outside an object, an unbalanced end) raises an invalid-operation error, and so do
// NaN and infinity. Text must be valid UTF-8, or writing it raises an argument error.
//
//   std::string text;
//   json::StringSink sink(text);
//   json::Writer writer(sink, json::Canonical);
//   writer.BeginObject();
//   writer.Name("id");
//   writer.Int(7);
//   writer.EndObject();
//   writer.Finish();  // text is "{\n  \"id\": 7\n}\n"
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/json/options.h"

namespace vuldo::json {

class Value;

// Where written bytes go. A sink for a hash or a compressor wraps that object's own update call.
class Sink {
 public:
  virtual void Write(std::string_view bytes) = 0;

 protected:
  ~Sink() = default;
};

class StringSink final : public Sink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Write(std::string_view bytes) override { out_.append(bytes); }

 private:
  std::string& out_;
};

class Writer {
 public:
  // Nesting deeper than this raises an invalid-operation error.
  static constexpr int MaxDepth = 256;

  Writer(Sink& sink, const WriteOptions& options);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  const WriteOptions& Options() const { return options_; }

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member, escaped but otherwise as given.
  void Name(std::string_view name);
  // The same for a name given with its quotes, that holds only letters, digits and "_", which no mode
  // escapes.
  void QuotedName(std::string_view quoted);

  void Null();
  void Bool(bool value);
  void Int(std::int64_t value);
  void UInt(std::uint64_t value);
  void Double(double value);
  void Float(float value);
  // A number given as its JSON text, written unchanged.
  void NumberText(std::string_view text);
  void String(std::string_view text);
  // A whole tree, with its members sorted when the options say so.
  void Tree(const Value& value);

  // Hands everything written so far to the sink.
  void Finish();

 private:
  void Flush();
  void Put(char c) {
    if (end_ == buffer_ + sizeof buffer_) Flush();
    *end_++ = c;
  }
  void Put(std::string_view text) {
    if (static_cast<std::size_t>(buffer_ + sizeof buffer_ - end_) < text.size()) return PutLong(text);
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void PutLong(std::string_view text);
  void BeforeValue();
  void AfterValue();
  void LineBreak();
  void Begin(bool object);
  void End(bool object);
  void Quoted(std::string_view text);
  void BeforeName();
  void Escaped(char16_t unit);

  Sink& sink_;
  WriteOptions options_;
  const std::uint8_t* escapes_;
  int depth_ = 0;
  bool after_name_ = false;
  // For each open container: is it an object, and has it a member or element yet.
  bool object_[MaxDepth];
  bool filled_[MaxDepth];
  char* end_ = buffer_;
  char buffer_[1 << 14];
};

}  // namespace vuldo::json
