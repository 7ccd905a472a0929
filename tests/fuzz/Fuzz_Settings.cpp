// Tessel.xml as read at start-up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_Files.h"
#include "core/system/Xml_File.h"
#include "core/program/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Fuzz_File("Tessel.xml", data, size);
  Comon_State st;
  (void)Read_Settings(st, file);  // most inputs are meant to be refused
  // What was read is written back as a well-formed file.
  pugi::xml_document doc;
  if (!Xml_Load_Buffer(doc, Settings_Xml(st), "x").Ok()) __builtin_trap();
  return 0;
}
