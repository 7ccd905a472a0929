#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/Message.h"

// Dotted IPv4 addresses, split, joined, read and written in one place.

// The four parts of a dotted address, each without blanks around it, not yet
// judged; false unless there are exactly four.
bool Split_Dotted(std::string_view text, std::string parts[4]);
// "A.B.C.D" from four parts as they are.
std::string Join_Dotted(const std::string* parts);

// Strict dotted decimal, as an address is sent to: four numbers of one to
// three digits, 0 to 255, nothing else.
std::optional<uint32_t> Parse_IPv4(const std::string& text);
// The address in dotted decimal.
std::string IPv4_Text(uint32_t address);

// The first of four address parts that is no number from 0 to 255 as the echo
// test reads one (one to three digits), 0 to 3; -1 when all four are.
int First_Bad_Address_Part(const std::string parts[4]);

// What is wrong with a dotted address that Parse_IPv4 refuses, in words: the
// byte at fault and its range, or that it needs four of them; empty for a good one.
Message Address_Refusal_Reason(const std::string& text);
