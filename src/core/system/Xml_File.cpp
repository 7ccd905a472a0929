#include "core/system/Xml_File.h"

#include <climits>
#include <memory>

#include <expat.h>

#include "core/system/File_Read.h"

namespace {

constexpr unsigned Parse_Options =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// The parser's reason in the language in use: the common faults by name, the rare ones by code.
Message Fault_Text(int entry, int code = 0) { return Message(entry, {std::to_string(code)}); }
Message Fault_Text_Deep() { return Message(Msg_Xml_Too_Deep, {std::to_string(Xml_Depth_Limit)}); }

Message Expat_Fault_Text(XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS: return Fault_Text(Msg_Xml_No_Element);
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_BAD_CHAR_REF: return Fault_Text(Msg_Xml_Invalid_Character);
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return Fault_Text(Msg_Xml_Unclosed);
    case XML_ERROR_TAG_MISMATCH: return Fault_Text(Msg_Xml_Tag_Mismatch);
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return Fault_Text(Msg_Xml_After_Root);
    case XML_ERROR_UNDEFINED_ENTITY: return Fault_Text(Msg_Xml_Undefined_Entity);
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_INCORRECT_ENCODING:
    case XML_ERROR_UNKNOWN_ENCODING: return Fault_Text(Msg_Xml_Encoding);
    default: return Fault_Text(Msg_Xml_Other, static_cast<int>(code));
  }
}

struct String_Writer : pugi::xml_writer {
  std::string Out;
  void write(const void* data, size_t size) override { Out.append(static_cast<const char*>(data), size); }
};

Result<> Not_Well_Formed(const std::string& file_name, const Message& why, size_t line, size_t column) {
  return Result<>::Failure(Message(Msg_Not_Well_Formed, {file_name, why, std::to_string(line), std::to_string(column)}),
                         Failure_Kind::Malformed);
}

// The DOM parser is lenient (text after the root, undefined entities, "--" in
// comments, forbidden characters, broken UTF-8 all pass), so a conforming
// parser judges the document first. It loads nothing from outside the
// document: no external entity handler is set and parameter entities are off.
// Entities that the DOM parser would not expand the same way (declared in a
// DTD, or left undefined behind an external one) are refused as well.
struct Strict_Check {
  XML_Parser Parser = nullptr;
  int Why = 0;  // the catalogue entry of the refusal
  int Depth = 0;

  static void Stop(void* self, int why) {
    auto* check = static_cast<Strict_Check*>(self);
    if (!check->Why) check->Why = why;
    XML_StopParser(check->Parser, XML_FALSE);
  }
  static void On_Entity_Declaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
    Stop(self, Msg_Xml_Entity_Declaration);
  }
  static void On_Skipped_Entity(void* self, const XML_Char*, int) { Stop(self, Msg_Xml_Undefined_Entity); }
  // No file of ours nests more than a few levels; one nested without end is
  // refused before anything walks it.
  static void On_Start(void* self, const XML_Char*, const XML_Char**) {
    if (++static_cast<Strict_Check*>(self)->Depth > Xml_Depth_Limit) Stop(self, Msg_Xml_Too_Deep);
  }
  static void On_End(void* self, const XML_Char*) { --static_cast<Strict_Check*>(self)->Depth; }
};

Result<> Check_Well_Formed(const std::string& bytes, const std::string& file_name) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Not_Well_Formed(file_name, Fault_Text(Msg_Xml_Other, -1), 1, 1);
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
  if (!parser) return Not_Well_Formed(file_name, Fault_Text(Msg_Xml_Other, XML_ERROR_NO_MEMORY), 1, 1);
  Strict_Check check;
  check.Parser = parser.get();
  XML_SetUserData(parser.get(), &check);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetEntityDeclHandler(parser.get(), &Strict_Check::On_Entity_Declaration);
  XML_SetSkippedEntityHandler(parser.get(), &Strict_Check::On_Skipped_Entity);
  XML_SetElementHandler(parser.get(), &Strict_Check::On_Start, &Strict_Check::On_End);
  if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK && !check.Why)
    return Result<>::Success();
  const Message why = check.Why == Msg_Xml_Too_Deep ? Fault_Text_Deep()
                      : check.Why                  ? Fault_Text(check.Why)
                                                   : Expat_Fault_Text(XML_GetErrorCode(parser.get()));
  return Not_Well_Formed(file_name, why, static_cast<size_t>(XML_GetCurrentLineNumber(parser.get())),
                         static_cast<size_t>(XML_GetCurrentColumnNumber(parser.get())) + 1);
}

}  // namespace

Result<> Xml_Load_Buffer(pugi::xml_document& doc, const std::string& bytes, const std::string& file_name) {
  doc.reset();
  if (Result<> strict = Check_Well_Formed(bytes, file_name); !strict.Ok())
    return strict;
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), Parse_Options);
  if (r) return Result<>::Success();
  // Line and column of the parser's offset, counted in bytes of the file.
  size_t line = 1, column = 1;
  const auto end = static_cast<size_t>(r.offset) < bytes.size() ? static_cast<size_t>(r.offset) : bytes.size();
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  doc.reset();
  return Not_Well_Formed(file_name, Fault_Text(Msg_Xml_Other, 100 + static_cast<int>(r.status)), line, column);
}

Result<> Xml_Load_File(pugi::xml_document& doc, const Std_Path& file) {
  doc.reset();
  const Result<std::string> read = Read_Bounded_File(file, Config_File_Limit);
  if (!read.Ok()) return Result<>::Failure_Of(read);
  return Xml_Load_Buffer(doc, read.Value(), Path_Text(file));
}

// The root element, wherever it stands among the top-level nodes: a declaration,
// comment or document type ahead of it (as editors and other tools write) must
// not hide the values under it.
pugi::xml_node Xml_Root(const pugi::xml_document& doc) { return doc.document_element(); }

namespace {
bool Is_Text(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }
}  // namespace

std::optional<std::string> Xml_Node_Text(pugi::xml_node node) {
  if (Is_Text(node)) return std::string(node.value());
  if (node.type() != pugi::node_element) return std::nullopt;
  const pugi::xml_node first = node.first_child();
  if (!first) return std::string();
  if (first.next_sibling() || !Is_Text(first)) return std::nullopt;
  return std::string(first.value());
}

std::optional<std::string> Xml_Child_Text(pugi::xml_node parent, const char* name) {
  if (parent.type() != pugi::node_element) return std::nullopt;
  const pugi::xml_node el = parent.child(name);
  if (!el) return std::nullopt;
  return Xml_Node_Text(el);
}

std::string Xml_Child_Text_Or(pugi::xml_node parent, const char* name, const std::string& def) {
  auto text = Xml_Child_Text(parent, name);
  return text ? *text : def;
}

pugi::xml_node Xml_Add_Text(pugi::xml_node parent, const char* name, const std::string& text) {
  pugi::xml_node el = parent.append_child(name);
  if (!text.empty()) el.append_child(pugi::node_pcdata).set_value(text.c_str());
  return el;
}

std::string Xml_Serialize(const pugi::xml_document& doc) {
  String_Writer w;
  doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return w.Out;
}
