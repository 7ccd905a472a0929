/*
 * Handles a converter's address as one 32-bit number, so that configurations can be compared by
 * it. The address is read from a ParGen.xml through the image builder, and a search over the
 * projects folder finds the others that give the same one. The warnings for a set of values join
 * that search to the checks of the values themselves.
 */
#include "core/image/Configuration_Addresses.h"

#include "core/system/Paths.h"
#include "core/image/Image_Builder.h"
#include "core/program/Projects.h"
#include "core/text/IPv4.h"

std::optional<uint32_t> Image_Address(const std::string& file_par_gen) {
  Image_Builder builder;
  // The defaults go in first; set after the load, they would replace what the file gave.
  builder.Set_Default_Par();
  const Result<> loaded = builder.Load_Par_Gen(file_par_gen);
  if (loaded.Failed()) return std::nullopt;
  uint32_t address = 0;
  for (int i = 0; i < 4; ++i) address = address << 8 | (builder.Block.Field(Block_Field::MTCPs_IP, i) & 0xFF);
  return address;
}

std::vector<std::string> Configurations_With_Address(const std::string& dir_projects, uint32_t address,
                                                     const std::string& except) {
  std::vector<std::string> out;
  const Result<std::vector<std::string>> names = List_Configurations(dir_projects);
  if (!names.Ok()) return out;
  for (const std::string& name : names.Value()) {
    if (name == except) continue;
    // A configuration whose file cannot be read has no address here and is passed over without an
    // error.
    const auto other = Image_Address(Join_Path(Join_Path(dir_projects, name), "ParGen.xml"));
    if (other && *other == address) out.push_back(name);
  }
  return out;
}

std::vector<Parameter_Warning> Parameter_Warnings(const Par_Gen_Texts& values, const std::string& dir_projects,
                                                  const std::string& name) {
  std::vector<Parameter_Warning> out = Address_Warnings(values);
  // The address comes from the values handed in, not from the saved file, and Name is left out of
  // the search so that a configuration is not warned of itself.
  const uint32_t address = Address_Of(values, Pg::MTCPs_IP1);
  const std::vector<std::string> others = Configurations_With_Address(dir_projects, address, name);
  if (!others.empty()) out.push_back(Shared_Address_Warning(address, others));
  return out;
}

Parameter_Warning Shared_Address_Warning(uint32_t address, const std::vector<std::string>& others) {
  std::string names;
  for (const std::string& other : others) names += (names.empty() ? "\"" : ", \"") + other + "\"";
  return {Pg::MTCPs_IP1, Message(Msg_Warn_Duplicate, {IPv4_Text(address), names})};
}
