#include "netadj/outputs/json_text.hpp"

#include <cmath>
#include <cstdio>

namespace korval::netadj::json {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t Utf8Length(std::string_view text) {
  // Bytes are read as unsigned so that comparisons with 0xC2 and up work whatever the sign of
  // char.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned int smallest = 0;  // the smallest code point of the length: no overlong form
  unsigned int code = 0;
  // Leads 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, smallest = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, smallest = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // A lead above 0xF4 could only encode code points beyond U+10FFFF.
    length = 4, smallest = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is not valid.
  if (text.size() < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    // Worked through: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is at least 0x800, so the
    // length is 3.
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  // No overlong form, no surrogate, nothing beyond U+10FFFF.
  if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

std::string Escaped(unsigned int code) {
  // Eight characters hold a backslash, u, four hex digits and the terminator; every code passed
  // here is below 0x100.
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", code);
  return text;
}

}  // namespace

std::string String(std::string_view text) {
  std::string written = "\"";
  for (size_t k = 0; k < text.size();) {
    const char c = text[k];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      written += '\\';
      written += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      written += Escaped(byte);
    } else if (byte < 0x80) {
      written += c;
    } else if (const size_t length = Utf8Length(text.substr(k)); length > 0) {
      written += text.substr(k, length);
      k += length;
      continue;
    } else {
      written += Escaped(byte);  // the Latin-1 character of the byte
    }
    ++k;
  }
  return written + "\"";
}

std::string Number(double value, int decimals) {
  if (!std::isfinite(value)) return std::string(kNull);
  // Room for the roughly 309 integer digits of the largest finite double with sign, point and a
  // moderate number of decimals; snprintf truncates anything longer.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string written(text);
  // A negative value that rounds to zero is written as zero.
  if (written[0] == '-' && written.find_first_not_of("-0.") == std::string::npos) written.erase(0, 1);
  return written;
}

std::string Number(const std::optional<double>& value, int decimals) {
  return value ? Number(*value, decimals) : std::string(kNull);
}

std::string Integer(long long value) { return std::to_string(value); }

std::string Bool(bool value) { return value ? "true" : "false"; }

Object& Object::Add(std::string_view key, std::string_view value) {
  members_.push_back(String(key) + ": " + std::string(value));
  return *this;
}

std::string Object::Text() const {
  std::string text = "{";
  for (size_t k = 0; k < members_.size(); ++k) text += (k == 0 ? "" : ", ") + members_[k];
  return text + "}";
}

std::string Array(const std::vector<std::string>& values) {
  std::string text = "[";
  for (size_t k = 0; k < values.size(); ++k) text += (k == 0 ? "" : ", ") + values[k];
  return text + "]";
}

}  // namespace korval::netadj::json
