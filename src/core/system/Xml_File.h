#pragma once

#include <optional>
#include <string>

#include <pugixml.hpp>

#include "core/system/Paths.h"
#include "core/text/Result.h"

// How the program reads its XML files: a missing file means "all defaults";
// the values lie under the root element (a declaration, comment or document
// type ahead of it is passed over); each value is the text of the first child
// element of that exact name.
// A file that exists but cannot be read (Read_Error), or is not well-formed
// XML 1.0 (Malformed), is not read at all; the message names the file and the
// reason (for Malformed the parser's description, line and column).

// A document nested deeper than Xml_Depth_Limit elements is Malformed too.
constexpr int Xml_Depth_Limit = 64;

Result<> Xml_Load_File(pugi::xml_document& doc, const Std_Path& file);
Result<> Xml_Load_Buffer(pugi::xml_document& doc, const std::string& bytes, const std::string& file_name);

// The document's root element (a null node when there is none: child lookups then find nothing).
pugi::xml_node Xml_Root(const pugi::xml_document& doc);

// A node's text: the value of a text node; for an element its single text
// child ("" when empty); nothing for anything else.
std::optional<std::string> Xml_Node_Text(pugi::xml_node node);

// Text of the first child element named Name: nothing when the element is
// missing or holds anything but a single text; "" when it is empty.
std::optional<std::string> Xml_Child_Text(pugi::xml_node parent, const char* name);
std::string Xml_Child_Text_Or(pugi::xml_node parent, const char* name, const std::string& def);

// Appends <Name>Text</Name> and returns the new element.
pugi::xml_node Xml_Add_Text(pugi::xml_node parent, const char* name, const std::string& text);

// The document as UTF-8 bytes: no declaration, no added whitespace.
std::string Xml_Serialize(const pugi::xml_document& doc);
