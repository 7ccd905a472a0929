#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/dali/DALI_Access.h"
#include "core/params/Par_Gen.h"

// A command's JSON output: one document, on one line.
using Json_Value = nlohmann::ordered_json;

Json_Value Json_Parameters(const Par_Gen_Texts& values);
Json_Value Json_Devices(const DALI_Selection& selection);

// Doc as one line, with its newline; bytes that are not UTF-8 become U+FFFD, so the document stays valid.
std::string Json_Line(const Json_Value& doc);
