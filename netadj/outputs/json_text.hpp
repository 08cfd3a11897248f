// The few pieces of JSON that NETADJ writes: strings escaped as JSON wants
// them, numbers in fixed decimals and only finite ones (a value that is not a
// number is written as null, never as NaN), and objects and arrays joined
// from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval::netadj::json {

// `text` as a JSON string, quotes included: `"` and `\` escaped, control
// characters as \uXXXX, valid UTF-8 as it stands, and a byte that is no part
// of valid UTF-8 taken as the Latin-1 character it is in the older files
// (\u00XX), so that the text is always valid JSON.
std::string String(std::string_view text);

// `value` with `decimals` decimals ("-0" written as "0"); null when it is not
// finite.
std::string Number(double value, int decimals);
// The same; null when there is none.
std::string Number(const std::optional<double>& value, int decimals);

std::string Integer(long long value);
std::string Bool(bool value);
inline constexpr std::string_view kNull = "null";

// An object of members written in the order they are added: `"key": value`,
// each value already JSON.
class Object {
 public:
  Object& Add(std::string_view key, std::string_view value);
  // `{"a": 1, "b": 2}` on one line.
  std::string Text() const;

 private:
  std::vector<std::string> members_;
};

// `[a, b, c]` on one line, each value already JSON.
std::string Array(const std::vector<std::string>& values);

}  // namespace korval::netadj::json
