#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/Message.h"

// Dotted IPv4 addresses, split, joined, read and written in one place.

// The four parts of a dotted address as they stand, not yet judged; false
// unless there are exactly four.
bool Dotted_Parts(std::string_view text, std::string parts[4]);
// The same, each part without blanks around it.
bool Split_Dotted(std::string_view text, std::string parts[4]);
// "A.B.C.D" from four parts as they are.
std::string Join_Dotted(const std::string* parts);

// The first of four address parts that is no number from 0 to 255 as an
// address is sent to (one to three digits, nothing else), 0 to 3; -1 when all
// four are.
int First_Bad_Address_Part(const std::string parts[4]);

// Strict dotted decimal, as an address is sent to: four parts that
// First_Bad_Address_Part takes, nothing else.
std::optional<uint32_t> Parse_IPv4(const std::string& text);
// The address in dotted decimal.
std::string IPv4_Text(uint32_t address);

// What is wrong with a dotted address that Parse_IPv4 refuses, in words: the
// byte at fault and its range, or that it needs four of them; empty for a good one.
Message Address_Refusal_Reason(const std::string& text);
// That Text is not an address that can be sent to.
Message Not_Numeric_Address(const std::string& text);

// The address remembered in the settings, into the update window's four
// fields: trimmed parts, each an integer from 0 to 255 as the settings' numbers
// are read (Str_To_Int_Def, so "$A" is 10). False, and the fields untouched by
// the caller, for anything else.
bool Split_IP_Address(const std::string& text, std::string parts[4]);
