#include "core/text/IPv4.h"

#include "core/text/Str_Util.h"

bool Split_Dotted(std::string_view text, std::string parts[4]) {
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    if ((dot == std::string_view::npos) != (i == 3)) return false;
    parts[i] = Trim(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    start = dot + 1;
  }
  return true;
}

std::string Join_Dotted(const std::string* parts) {
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

std::optional<uint32_t> Parse_IPv4(const std::string& text) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t digits = 0;
    unsigned part = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      part = part * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || part > 255) return std::nullopt;
    value = (value << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  if (i != text.size()) return std::nullopt;
  return value;
}

std::string IPv4_Text(uint32_t n) {
  const std::string parts[4] = {std::to_string(n >> 24), std::to_string(n >> 16 & 0xFF), std::to_string(n >> 8 & 0xFF),
                                std::to_string(n & 0xFF)};
  return Join_Dotted(parts);
}

int First_Bad_Address_Part(const std::string parts[4]) {
  for (int i = 0; i < 4; ++i) {
    const std::string& p = parts[i];
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos || std::stoi(p) > 255) return i;
  }
  return -1;
}

Message Address_Refusal_Reason(const std::string& text) {
  if (Parse_IPv4(text)) return {};
  std::string parts[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    if ((dot == std::string::npos) != (i == 3)) return Message(Msg_Address_Four_Numbers);
    parts[i] = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    start = dot + 1;
  }
  const int bad = First_Bad_Address_Part(parts);
  if (bad < 0) return Message(Msg_Address_Four_Numbers);
  return Message(Msg_Address_Bad_Byte, {std::to_string(bad + 1), parts[bad]});
}
