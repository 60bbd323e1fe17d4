/*
 * Turns JSON text into values in two ways. `Parse` drives the Boost.JSON parser with `TreeBuilder`
 * and returns a whole tree. The other way runs the same parser with `Checker`, which keeps no
 * values, and then lets `Scanner` find values in the text by position. `Document` adds the end of
 * every array and object, which `Elements` uses to jump over nested ones, and `ReadContext` opens
 * a document one level at a time for the codecs. `Scanner` and `Elements` check nothing
 * themselves, so they need text that a parser run has accepted.
 */
#include "base/json/reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>

#include "base/error.h"
#include "base/json/document.h"
#include "base/json/read_context.h"
#include "base/text/case.h"

namespace vuldo::json {
namespace {

using boost::system::error_code;

// The later of the first two names of an object that are equal, or null.
template <class NameAt>
const std::string* RepeatedName(std::size_t count, NameAt name_at, bool ignore_case) {
  // Up to 16 names are compared pair by pair, without building a list. More are sorted, with each
  // name's position as the tie-breaker, so that the second of two equal neighbours is the one
  // later in the text. The name returned then is the first repeated one in sort order, not in text
  // order.
  if (count <= 16) {
    for (std::size_t i = 1; i < count; ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const std::string& a = name_at(i);
        if (ignore_case ? EqualsIgnoreCase(a, name_at(j)) : a == name_at(j)) return &a;
      }
    }
    return nullptr;
  }
  std::vector<std::pair<std::string, std::size_t>> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    names.emplace_back(ignore_case ? ToUpper(name_at(i)) : name_at(i), i);
  std::sort(names.begin(), names.end());
  const auto repeated = std::adjacent_find(names.begin(), names.end(),
                                           [](const auto& a, const auto& b) { return a.first == b.first; });
  return repeated == names.end() ? nullptr : &name_at(std::next(repeated)->second);
}

// Builds the tree from the parser's events. The values read so far of every open container lie on one stack,
// and the names of the open objects' members on another; a container that ends takes its own from their tops,
// as many as the parser counted, so that each array and object is made once at its size.
class TreeBuilder {
 public:
  // Boost.JSON asks a handler for these limits. The largest `size_t` leaves them open, as
  // `Prepare` already bounds the whole text by `MaxBytes`.
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

  explicit TreeBuilder(const ReadOptions& options) : options_(options) {}

  // Moves the root out, so it is for one call after a parse that succeeded, when the root is the
  // one value left on the stack.
  Value TakeRoot() { return values_.empty() ? Value() : std::move(values_.back()); }
  const std::string& DuplicateName() const { return duplicate_; }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code&) { return true; }
  // In `{"a":1,"b":[2,3]}` the stack holds 1, 2, 3 when the array ends; the array takes the top
  // two and leaves 1 and `[2,3]`. The object then ends with a count of 2 and takes both, together
  // with the names a and b.
  bool on_object_end(std::size_t count, error_code& ec) {
    Value object = Value::EmptyObject();
    std::vector<Member>& members = object.Members();
    members.reserve(count);
    const std::size_t first_value = values_.size() - count;
    const std::size_t first_name = names_.size() - count;
    for (std::size_t i = 0; i < count; ++i)
      members.push_back({std::move(names_[first_name + i]), std::move(values_[first_value + i])});
    values_.resize(first_value);
    names_.resize(first_name);
    // The check needs the complete member list, so a repeat is noticed only when its object
    // closes. Returning false with `ec` set is what stops the parser.
    if (options_.RepeatedNames == Duplicates::Refuse && HasRepeatedName(members)) {
      ec = boost::json::error::syntax;  // reported as a repeated name, see Parse
      return false;
    }
    values_.push_back(std::move(object));
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t count, error_code&) {
    Value array = Value::EmptyArray();
    const auto first = values_.end() - static_cast<std::ptrdiff_t>(count);
    array.Items().assign(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
    values_.erase(first, values_.end());
    values_.push_back(std::move(array));
    return true;
  }
  bool on_key_part(std::string_view part, std::size_t, error_code&) {
    key_.append(part);
    return true;
  }
  // A long name may arrive in pieces, the last of them here. The buffer is cleared after the move
  // because a moved-from string has unspecified contents, and the next name is appended to it.
  bool on_key(std::string_view part, std::size_t, error_code&) {
    key_.append(part);
    names_.push_back(std::move(key_));
    key_.clear();
    return true;
  }
  bool on_string_part(std::string_view part, std::size_t, error_code&) {
    text_.append(part);
    return true;
  }
  bool on_string(std::string_view part, std::size_t, error_code&) {
    // Nothing collected means that the string came in one piece, which goes into the value without
    // passing through `text_`.
    if (text_.empty()) {
      values_.emplace_back(part);
      return true;
    }
    text_.append(part);
    values_.emplace_back(std::move(text_));
    text_.clear();
    return true;
  }
  bool on_number_part(std::string_view part, error_code&) {
    number_.append(part);
    return true;
  }
  // The converted value is ignored in all three number events: the number is made from its written
  // text, so no digit is lost to a conversion here.
  bool on_int64(std::int64_t, std::string_view part, error_code&) { return Number(part); }
  bool on_uint64(std::uint64_t, std::string_view part, error_code&) { return Number(part); }
  bool on_double(double, std::string_view part, error_code&) { return Number(part); }
  bool on_bool(bool value, error_code&) {
    values_.emplace_back(value);
    return true;
  }
  bool on_null(error_code&) {
    values_.emplace_back();
    return true;
  }
  bool on_comment_part(std::string_view, error_code&) { return true; }
  bool on_comment(std::string_view, error_code&) { return true; }

 private:
  bool Number(std::string_view part) {
    if (number_.empty()) {
      values_.push_back(Value::Number(part));
      return true;
    }
    number_.append(part);
    values_.push_back(Value::Number(number_));
    number_.clear();
    return true;
  }

  bool HasRepeatedName(const std::vector<Member>& members) {
    const std::string* repeated = RepeatedName(
        members.size(), [&](std::size_t i) -> const std::string& { return members[i].Name; },
        options_.IgnoreCase);
    if (repeated) duplicate_ = *repeated;
    return repeated != nullptr;
  }

  const ReadOptions& options_;
  std::vector<Value> values_;
  std::vector<std::string> names_;
  std::string key_;
  std::string text_;
  std::string number_;
  std::string duplicate_;
};

// Checks a text as the tree builder reads it, repeated names included, without keeping its values.
class Checker {
 public:
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

  explicit Checker(const ReadOptions& options) : options_(options) {}

  const std::string& DuplicateName() const { return duplicate_; }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  // Notes where this object's names start. In `{"a":{"b":1},"c":2}` the inner object starts at
  // slot 1 and sets `used_` back to 1 when it ends, so c then overwrites the slot of b.
  bool on_object_begin(error_code&) {
    starts_.push_back(used_);
    return true;
  }
  bool on_object_end(std::size_t, error_code& ec) {
    const std::size_t start = starts_.back();
    starts_.pop_back();
    if (options_.RepeatedNames == Duplicates::Refuse) {
      const std::string* repeated = RepeatedName(
          used_ - start, [&](std::size_t i) -> const std::string& { return names_[start + i]; },
          options_.IgnoreCase);
      if (repeated) {
        duplicate_ = *repeated;
        ec = boost::json::error::syntax;
        return false;
      }
    }
    // Dropping the names lowers only the count; the strings stay in `names_` to be refilled.
    used_ = start;
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t, error_code&) { return true; }
  bool on_key_part(std::string_view part, std::size_t, error_code&) {
    Key().append(part);
    return true;
  }
  bool on_key(std::string_view part, std::size_t, error_code&) {
    Key().append(part);
    in_key_ = false;
    ++used_;
    return true;
  }
  bool on_string_part(std::string_view, std::size_t, error_code&) { return true; }
  bool on_string(std::string_view, std::size_t, error_code&) { return true; }
  bool on_number_part(std::string_view, error_code&) { return true; }
  bool on_int64(std::int64_t, std::string_view, error_code&) { return true; }
  bool on_uint64(std::uint64_t, std::string_view, error_code&) { return true; }
  bool on_double(double, std::string_view, error_code&) { return true; }
  bool on_bool(bool, error_code&) { return true; }
  bool on_null(error_code&) { return true; }
  bool on_comment_part(std::string_view, error_code&) { return true; }
  bool on_comment(std::string_view, error_code&) { return true; }

 private:
  // The name being read. Slots are kept and refilled, so that checking a long document allocates little.
  std::string& Key() {
    if (used_ == names_.size()) names_.emplace_back();
    // Only the first piece of a name clears the slot, so that later pieces are appended to it.
    // `in_key_` tells the two cases apart until `on_key` ends the name.
    if (!in_key_) names_[used_].clear();
    in_key_ = true;
    return names_[used_];
  }

  const ReadOptions& options_;
  // The names of the open objects, innermost last, in the first `used_` slots, and where each object's names
  // begin.
  std::vector<std::string> names_;
  std::size_t used_ = 0;
  bool in_key_ = false;
  std::vector<std::size_t> starts_;
  std::string duplicate_;
};

// Steps over valid JSON text, comments included, to find where each root member's value lies.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t At() const { return at_; }
  void Skip(std::size_t count) { at_ += count; }
  // A NUL stands for the end of the text, so callers can test the character without a bounds
  // check.
  char Peek() { return at_ < text_.size() ? text_[at_] : '\0'; }
  void Expect(char c) {
    SkipSpace();
    ++at_;  // the text was parsed already, so `c` is there
    (void)c;
  }

  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        const std::size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
        at_ = text_.find("*/", at_ + 2) + 2;
      } else {
        return;
      }
    }
  }

  void SkipString() {
    // Starts on the opening quote. A backslash takes the next character with it, so `\"` does not
    // end the string, and the second half of `\\` does not escape a quote after it.
    for (++at_; text_[at_] != '"'; ++at_) {
      if (text_[at_] == '\\') ++at_;
    }
    ++at_;
  }

  // Skips one value and returns its text.
  std::string_view SkipValue() {
    SkipSpace();
    const std::size_t start = at_;
    const char c = Peek();
    if (c == '"') {
      SkipString();
    } else if (c == '{' || c == '[') {
      // Both kinds of bracket share one counter, which is enough because valid text pairs them.
      // Strings and comments are stepped over whole, so brackets inside them are not counted.
      int depth = 0;
      do {
        SkipSpace();
        const char d = Peek();
        if (d == '"') {
          SkipString();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') --depth;
        ++at_;
      } while (depth > 0);
    } else {
      // A number or literal has no end mark of its own: it runs to a comma, a closing bracket,
      // white space, the slash of a comment or the end of the text.
      while (at_ < text_.size() && std::string_view(",}] \t\r\n/").find(text_[at_]) == std::string_view::npos)
        ++at_;
    }
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string Where(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What the parser stopped at: a character, a byte that is not one, or the end.
std::string Unexpected(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return "unexpected end of text";
  const auto byte = static_cast<unsigned char>(text[offset]);
  if (byte >= 0x20 && byte < 0x7F) return std::string("unexpected '") + text[offset] + "'";
  static constexpr char digits[] = "0123456789ABCDEF";
  return std::string("unexpected byte 0x") + digits[byte >> 4] + digits[byte & 0xF];
}

}  // namespace

namespace {

// Runs the parser over the whole text, or raises what stopped it.
template <class Handler>
void Run(std::string_view text, boost::json::basic_parser<Handler>& parser) {
  error_code ec;
  // `false` says that no more text follows, so a text that breaks off is an error here and not a
  // pause.
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec) {
    // The handlers report a repeat under the parser's syntax code, so their stored name is looked
    // at before the code is. The place given is where the parser stopped, at the end of the
    // object, not where the name stands.
    if (!parser.handler().DuplicateName().empty()) {
      throw Error(ErrorKind::InvalidData,
                  "JSON_DUPLICATE_NAME:" + Where(text, used) + ": " + parser.handler().DuplicateName());
    }
    if (ec == boost::json::error::too_deep)
      throw Error(ErrorKind::Format, "JSON_TOO_DEEP:" + Where(text, used));
    throw Error(ErrorKind::Format, "JSON_SYNTAX:" + Where(text, used) + ": " + Unexpected(text, used));
  }
  // The parser stops after one value without an error, so what is left over, such as the second
  // number of `1 2`, shows only in the lengths.
  if (used != text.size()) throw Error(ErrorKind::Format, "JSON_TRAILING_DATA:" + Where(text, used));
}

std::string_view Prepare(std::string_view text, const ReadOptions& options) {
  // The limit counts the byte-order mark too, which is taken off afterwards. The result is a view
  // of the caller's text, and places in errors are counted from after the mark.
  if (text.size() > options.MaxBytes) {
    throw Error(ErrorKind::InvalidData, "JSON_TOO_LARGE:" + std::to_string(text.size()) + " bytes, over " +
                                            std::to_string(options.MaxBytes));
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

boost::json::parse_options ParserOptions(const ReadOptions& options) {
  boost::json::parse_options parse_options;
  parse_options.max_depth = ReadOptions::MaxDepth;
  parse_options.allow_comments = options.Lenient;
  parse_options.allow_trailing_commas = options.Lenient;
  return parse_options;
}

// Serves string values as well as names. `quoted` includes its quotes. Without a backslash the
// text between them is final; otherwise the parser reads it as a document of one string and
// resolves the escapes.
std::string DecodeName(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos) return std::string(quoted.substr(1, quoted.size() - 2));
  return Parse(quoted).AsString();
}

}  // namespace

Value Parse(std::string_view text, const ReadOptions& options) {
  text = Prepare(text, options);
  boost::json::basic_parser<TreeBuilder> parser(ParserOptions(options), options);
  Run(text, parser);
  return parser.handler().TakeRoot();
}

// The whole text is checked before the first call of `member`, so a caller never acts on the start
// of a document that proves invalid further on. Values are passed as written, comments inside them
// included, and a name that the options allow to repeat is passed each time.
void ForEachRootMember(std::string_view text, const ReadOptions& options,
                       const std::function<void(std::string_view name, std::string_view value)>& member) {
  text = Prepare(text, options);
  {
    boost::json::basic_parser<Checker> parser(ParserOptions(options), options);
    Run(text, parser);
  }
  Scanner scanner(text);
  scanner.SkipSpace();
  if (scanner.Peek() != '{') {
    // A tree is built only on this error path, to name the kind that was found.
    const Value root = Parse(text, options);
    throw Error(ErrorKind::InvalidData, std::string("JSON_WRONG_TYPE:expected an object, found ") +
                                            std::string(KindName(root.GetKind())));
  }
  scanner.Expect('{');
  for (;;) {
    scanner.SkipSpace();
    // There is no comma before the first member, and after a trailing one the closing brace comes
    // next, so the brace is tested after the comma.
    if (scanner.Peek() == ',') scanner.Expect(',');
    scanner.SkipSpace();
    if (scanner.Peek() == '}') return;
    const std::string name = DecodeName(scanner.SkipValue());
    scanner.Expect(':');
    member(name, scanner.SkipValue());
  }
}

// Unlike `ForEachRootMember`, this does not check the text first, so it needs an array from text
// already accepted, such as a value passed to `member`. Comments and trailing commas are stepped
// over without asking for an option.
void ForEachElement(std::string_view array,
                    const std::function<void(std::size_t index, std::string_view element)>& element) {
  Scanner scanner(array);
  scanner.SkipSpace();
  if (scanner.Peek() != '[') {
    throw Error(ErrorKind::InvalidData,
                std::string("JSON_WRONG_TYPE:expected an array, found ") +
                    std::string(KindName(Parse(array, ReadOptions{.Lenient = true}).GetKind())));
  }
  scanner.Expect('[');
  for (std::size_t index = 0;; ++index) {
    scanner.SkipSpace();
    if (scanner.Peek() == ',') scanner.Expect(',');
    scanner.SkipSpace();
    if (scanner.Peek() == ']') return;
    element(index, scanner.SkipValue());
  }
}

Document::Document(std::string_view text, const ReadOptions& options) : options_(options) {
  text_ = Prepare(text, options_);
  {
    boost::json::basic_parser<Checker> parser(ParserOptions(options_), options_);
    Run(text_, parser);
  }
  Scanner scanner(text_);
  scanner.SkipSpace();
  root_ = scanner.At();
  // The text is valid: outside strings and comments every bracket opens or closes a value. Most of a large
  // document is numbers and white space, which the loop passes
  // over with one look-up a byte.
  static constexpr auto marks = [] {
    std::array<bool, 256> marks{};
    for (const unsigned char c : std::string_view("\"[]{}/")) marks[c] = true;
    return marks;
  }();
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  // Indices into `opens_` of the brackets not yet closed, innermost last. The offsets noted are 32
  // bits wide, which holds for texts below 4 GiB; the default `MaxBytes` is 256 MiB.
  std::vector<std::uint32_t> open;
  // Each case below leaves `at` on the last byte of what it passed, since the loop then steps one
  // further.
  for (const char* at = begin + root_; at < end; ++at) {
    while (at < end && !marks[static_cast<unsigned char>(*at)]) ++at;
    if (at == end) break;
    switch (*at) {
      case '"':
        // To the first quote after it that no backslash escapes.
        for (;;) {
          at = static_cast<const char*>(std::memchr(at + 1, '"', static_cast<std::size_t>(end - at - 1)));
          // Walks back over the backslashes just before the quote. An even number escape each
          // other, so the quote closes the string: `"a\\"` has two and ends there, while the inner
          // quote of `"a\""` has one and the search goes on. The walk ends at the opening quote at
          // the latest.
          const char* escape = at;
          while (escape[-1] == '\\') --escape;
          if ((at - escape) % 2 == 0) break;
        }
        break;
      case '[':
      case '{':
        // Openings are noted as they are met, so `opens_` is ascending, as the binary search in
        // `Elements::Take` needs. The end, one past the closing bracket, is filled in later at the
        // same index: `[1,{}]` gives opens 0 and 3, and closes 6 and 5.
        open.push_back(static_cast<std::uint32_t>(opens_.size()));
        opens_.push_back(static_cast<std::uint32_t>(at - begin));
        closes_.push_back(0);
        break;
      case ']':
      case '}':
        closes_[open.back()] = static_cast<std::uint32_t>(at - begin + 1);
        open.pop_back();
        break;
      default:  // a comment
        if (at[1] == '/') {
          at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
          // The comment runs to the end of the text, so the loop ends on its next step.
          if (at == nullptr) at = end - 1;
        } else {
          at = begin + text_.find("*/", static_cast<std::size_t>(at - begin) + 2) + 1;
        }
        break;
    }
  }
}

namespace {

// Steps over the values of one array or object of a document, each nested array and object at once to its
// noted end.
class Elements {
 public:
  // `container` must be a view into `whole`, as its offset comes from subtracting the pointers.
  // The scanner runs over the document up to the container's end, not over the container alone, so
  // that its positions can be compared with `opens_`. It starts just after the opening bracket.
  Elements(std::string_view whole, std::string_view container, const std::vector<std::uint32_t>& opens,
           const std::vector<std::uint32_t>& closes)
      : whole_(whole),
        scanner_(
            whole.substr(0, static_cast<std::size_t>(container.data() - whole.data()) + container.size())),
        opens_(opens),
        closes_(closes) {
    scanner_.Skip(static_cast<std::size_t>(container.data() - whole.data()) + 1);
  }

  // The next value's text, after a name and its colon in an object; nothing at the end.
  std::optional<std::string_view> Next() {
    // In an object, `Colon` and `Take` must follow each name before the next call, or the scan
    // falls out of step with the members.
    scanner_.SkipSpace();
    if (scanner_.Peek() == ',') scanner_.Expect(',');
    scanner_.SkipSpace();
    const char c = scanner_.Peek();
    if (c == ']' || c == '}') return std::nullopt;
    return Take();
  }
  // After a name: its colon.
  void Colon() { scanner_.Expect(':'); }

  // The value's text, at once to its end for an array or object.
  std::string_view Take() {
    scanner_.SkipSpace();
    const std::size_t at = scanner_.At();
    const char c = scanner_.Peek();
    if (c != '[' && c != '{') return scanner_.SkipValue();
    // The search hits exactly, because `at` is an opening bracket that the document noted. What
    // lies inside is not read again, however long it is.
    const auto open = std::lower_bound(opens_.begin(), opens_.end(), static_cast<std::uint32_t>(at));
    const std::size_t end = closes_[static_cast<std::size_t>(open - opens_.begin())];
    scanner_.Skip(end - at);
    return whole_.substr(at, end - at);
  }

 private:
  std::string_view whole_;
  Scanner scanner_;
  const std::vector<std::uint32_t>& opens_;
  const std::vector<std::uint32_t>& closes_;
};

// A value of a document as the tree would hold it, but an array or object empty, standing in for its text.
Value StandIn(std::string_view text) {
  // The first character settles the kind, which is enough for a value already checked; `text` must
  // not be empty.
  switch (text.front()) {
    case '[':
      return Value::EmptyArray();
    case '{':
      return Value::EmptyObject();
    case '"':
      return Value(DecodeName(text));
    case 't':
      return Value(true);
    case 'f':
      return Value(false);
    case 'n':
      return Value();
    default:
      return Value::Number(text);
  }
}

bool IsContainer(std::string_view text) { return text.front() == '[' || text.front() == '{'; }

}  // namespace

// `opens_` begins with the root's own bracket, so the first entry of `closes_` is the root's end.
// Any other root is scanned, which leaves off white space and comments after it.
std::string_view Document::RootText() const {
  // The root is the first array or object, if it is one.
  if (IsContainer(text_.substr(root_))) return text_.substr(root_, closes_.front() - root_);
  Scanner scanner(text_);
  scanner.Skip(root_);
  return scanner.SkipValue();
}

// Appends one level only. `texts` stays parallel to `items`, with an empty view for a value that
// is no container, so that one index serves both.
void Document::ReadItems(std::string_view array, std::vector<Value>& items,
                         std::vector<std::string_view>& texts) const {
  Elements elements(text_, array, opens_, closes_);
  while (const std::optional<std::string_view> item = elements.Next()) {
    items.push_back(StandIn(*item));
    texts.push_back(IsContainer(*item) ? *item : std::string_view());
  }
}

void Document::ReadMembers(std::string_view object, std::vector<Member>& members,
                           std::vector<std::string_view>& texts) const {
  Elements elements(text_, object, opens_, closes_);
  while (const std::optional<std::string_view> name = elements.Next()) {
    elements.Colon();
    const std::string_view value = elements.Take();
    members.push_back({DecodeName(*name), StandIn(value)});
    texts.push_back(IsContainer(value) ? value : std::string_view());
  }
}

// An empty path gives the root. Names are compared decoded and with exact case, and each object is
// read to its end, so the last of several equal names wins. A step into a value that is no object
// finds nothing.
std::optional<std::string_view> Document::Find(std::initializer_list<std::string_view> path) const {
  std::string_view at = RootText();
  for (const std::string_view step : path) {
    if (at.front() != '{') return std::nullopt;
    std::optional<std::string_view> found;
    Elements elements(text_, at, opens_, closes_);
    while (const std::optional<std::string_view> name = elements.Next()) {
      elements.Colon();
      const std::string_view value = elements.Take();
      if (DecodeName(*name) == step) found = value;
    }
    if (!found) return std::nullopt;
    at = *found;
  }
  return at;
}

// Level 0 holds the root as its single item, so that it is found and opened like any other
// element. The context keeps a pointer to the document, which must outlive it.
ReadContext::ReadContext(const Document& document) : options_(document.Options()), document_(&document) {
  Level& root = levels_.emplace_back();
  const std::string_view text = document.RootText();
  root.Items.push_back(StandIn(text));
  root.Texts.push_back(IsContainer(text) ? text : std::string_view());
}

// Knows a value by its address, so `json` must be the very object held in a level; a copy is not
// found. `std::less` orders pointers into different arrays too, where plain `<` promises nothing.
std::optional<ReadContext::Place> ReadContext::Find(const Value& json) const {
  for (std::size_t level = levels_.size(); level-- > 0;) {
    const Level& at = levels_[level];
    const std::less<const Value*> before;
    if (!at.Items.empty() && !before(&json, at.Items.data()) &&
        before(&json, at.Items.data() + at.Items.size()))
      return Place{level, static_cast<std::size_t>(&json - at.Items.data())};
    // A member is found from where its value lies: searching the members for each value read would take an
    // object of many members the square of their count.
    if (!at.Members.empty()) {
      const auto* const first = reinterpret_cast<const char*>(at.Members.data());
      const auto* const value = reinterpret_cast<const char*>(&json);
      const std::less<const char*> before_byte;
      if (!before_byte(value, first) && before_byte(value, first + at.Members.size() * sizeof(Member))) {
        // The division gives the member whose bytes hold the address; the comparison after it
        // makes sure that the address is that member's value and not another part of it.
        const std::size_t index = static_cast<std::size_t>(value - first) / sizeof(Member);
        if (&at.Members[index].Value == &json) return Place{level, index};
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> ReadContext::TextOf(const Value& json) const {
  if (document_ == nullptr || (!json.IsArray() && !json.IsObject())) return std::nullopt;
  const std::optional<Place> place = Find(json);
  if (!place) return std::nullopt;
  return levels_[place->Level].Texts[place->Index];
}

ReadContext::Level& ReadContext::Open(const Value& json, Place place) {
  // When the same value is asked for again, the level already read is kept and only deeper ones
  // go, so references to its elements stay good.
  if (place.Level + 1 < levels_.size() && levels_[place.Level + 1].From == &json) {
    levels_.resize(place.Level + 2);
    return levels_.back();
  }
  // Deeper levels belong to another element and are dropped. In `[[1],[2]]`, opening the second
  // inner array ends the level that held the 1, and references into it with it. `json` itself lies
  // in a level that stays.
  levels_.resize(place.Level + 1);
  const std::string_view text = levels_.back().Texts[place.Index];
  Level& level = levels_.emplace_back();
  level.From = &json;
  if (json.IsArray()) {
    document_->ReadItems(text, level.Items, level.Texts);
  } else {
    document_->ReadMembers(text, level.Members, level.Texts);
  }
  return level;
}

const std::vector<Value>& ReadContext::Items(const Value& json) {
  if (document_ != nullptr) {
    if (const std::optional<Place> place = Find(json)) return Open(json, *place).Items;
  }
  return json.Items();
}

const std::vector<Member>& ReadContext::Members(const Value& json) {
  if (document_ != nullptr) {
    if (const std::optional<Place> place = Find(json)) return Open(json, *place).Members;
  }
  return json.Members();
}

Value ReadContext::Whole(const Value& json) const {
  if (const std::optional<std::string_view> text = TextOf(json)) return Parse(*text, options_);
  return json;
}

namespace detail {

void ReadDocument(const Document& document, void* value, const Codec& codec) {
  ReadContext context(document);
  codec.Read(context.Root(), value, codec, context);
}

}  // namespace detail

std::vector<WrittenMember> ParseRootMembers(std::string_view text, const ReadOptions& options) {
  Value root = Parse(text, options);
  if (!root.IsObject()) {
    throw Error(ErrorKind::InvalidData, std::string("JSON_WRONG_TYPE:expected an object, found ") +
                                            std::string(KindName(root.GetKind())));
  }
  // `Parse` took the mark off its own view only, and the scanner does not count it as white space.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<WrittenMember> members;
  members.reserve(root.Members().size());
  Scanner scanner(text);
  scanner.Expect('{');
  // The scan runs in step with the tree's members. That works because the tree keeps each of them,
  // repeats included, in the order of the text.
  for (Member& member : root.Members()) {
    scanner.SkipSpace();
    if (scanner.Peek() == ',') scanner.Expect(',');
    scanner.SkipValue();  // the name
    scanner.Expect(':');
    const std::string_view written = scanner.SkipValue();
    members.push_back({std::move(member.Name), written, std::move(member.Value)});
  }
  return members;
}

}  // namespace vuldo::json
