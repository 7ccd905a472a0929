/*
 * Converts IPv4 addresses between dotted text, four text parts and one 32-bit number. Dotted_Parts
 * does the cutting for every reader here. Parse_IPv4 and Address_Refusal_Reason then judge the
 * parts with First_Bad_Address_Part, so they agree on what is good, while Split_IP_Address trims
 * the parts and reads them more loosely.
 */
#include "core/text/IPv4.h"

#include "core/text/Str_Util.h"

bool Dotted_Parts(std::string_view text, std::string parts[4]) {
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    // A dot must follow parts 0 to 2 and none part 3: "1.2.3" fails at i = 2, "1.2.3.4.5" at i =
    // 3. Parts cut before a failure stay filled.
    if ((dot == std::string_view::npos) != (i == 3)) return false;
    parts[i] = std::string(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    start = dot + 1;
  }
  return true;
}

bool Split_Dotted(std::string_view text, std::string parts[4]) {
  if (!Dotted_Parts(text, parts)) return false;
  for (int i = 0; i < 4; ++i) parts[i] = Trim(parts[i]);
  return true;
}

std::string Join_Dotted(const std::string* parts) {
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

int First_Bad_Address_Part(const std::string parts[4]) {
  for (int i = 0; i < 4; ++i) {
    const std::string& p = parts[i];
    // The length and digit tests come first, so std::stoi gets one to three digits and cannot
    // throw.
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos || std::stoi(p) > 255) return i;
  }
  return -1;
}

std::optional<uint32_t> Parse_IPv4(const std::string& text) {
  std::string parts[4];
  if (!Dotted_Parts(text, parts) || First_Bad_Address_Part(parts) >= 0) return std::nullopt;
  uint32_t value = 0;
  for (const std::string& p : parts) value = (value << 8) | static_cast<uint32_t>(std::stoi(p));
  return value;
}

std::string IPv4_Text(uint32_t n) {
  const std::string parts[4] = {std::to_string(n >> 24), std::to_string(n >> 16 & 0xFF), std::to_string(n >> 8 & 0xFF),
                                std::to_string(n & 0xFF)};
  return Join_Dotted(parts);
}

Message Address_Refusal_Reason(const std::string& text) {
  std::string parts[4];
  if (!Dotted_Parts(text, parts)) return Message(Msg_Address_Four_Numbers);
  const int bad = First_Bad_Address_Part(parts);
  if (bad < 0) return {};
  return Message(Msg_Address_Bad_Byte, {std::to_string(bad + 1), parts[bad]});
}

Message Not_Numeric_Address(const std::string& text) { return Message(Msg_Not_Numeric_IPv4, {text}); }

bool Split_IP_Address(const std::string& text, std::string parts[4]) {
  if (!Split_Dotted(text, parts)) return false;
  for (int i = 0; i < 4; ++i) {
    // The default 1000 lies outside the byte range, so unreadable text fails the same test as a
    // number too large.
    const int32_t v = Str_To_Int_Def(parts[i], 1000);
    if (v < 0 || v > 255) return false;
  }
  return true;
}
