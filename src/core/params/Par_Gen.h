#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/params/Parameter_Table.h"
#include "core/text/Str_Util.h"
#include "core/text/Result.h"
#include "core/system/Atomic_File.h"
#include "core/system/Xml_File.h"

// The four views of the parameter set, and which to take when:
// - Par_Gen_Texts from Read_Par_Gen: ParGen.xml as it is, each element's text
//   (the editor's default for a missing one). For what a file holds, and for
//   what a change of some values keeps of the others.
// - Par_Gen_As_Edited: as the editor shows it and its OK stores it (flags "1" or
//   "0", the bit rate as a position, the output size from the DALI selection).
//   For the window, and for comparing what a person would see.
// - Stated_Par_Gen (core/image/Stated_Par_Gen.h): what a command says about a
//   configuration, so that it is what the device gets (the image's values where
//   the file has no element). For show, report, diff, the plans.
// - Par_Gen_As_Written (core/image/Stated_Par_Gen.h): values about to be written
//   back into ParGen.xml (the input size the image will then hold). For set,
//   copy and a plan's rows.
struct Par_Gen_Texts {
  std::array<std::string, Pg::Count> Text;
  std::string& operator[](int field) { return Text[static_cast<size_t>(field)]; }
  const std::string& operator[](int field) const { return Text[static_cast<size_t>(field)]; }
};

const char* Par_Gen_Name(int field);
// Index of the element called Name, or -1.
int Find_Par_Gen_Field(std::string_view name);

// The editor's value for a missing file or element.
Par_Gen_Texts Par_Gen_Window_Defaults();

// Reads ParGen.xml: each element's text, or its value in If_Missing (the
// editor's defaults unless given). A missing file gives every If_Missing value;
// a malformed one too, with the parser's message in the result.
// Loads a parameter file as Xml_Load_File does. A root element of another name
// is read as it is, as other tools may name it, as long as it holds a value of
// ours; one that holds none (another kind of document in its place) is
// Malformed, naming the file and its root, never a set of defaults in silence.
// Written, where given, holds the file's bytes as this process has just
// written them: they are taken in place of reading the file back.
Result<> Load_Par_Gen_Xml(pugi::xml_document& doc, const std::string& file, const std::string* written = nullptr);

Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file);
Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file, const Par_Gen_Texts& if_missing);
// The same values from a file read already (Root its root element, or none).
Par_Gen_Texts Par_Gen_From(pugi::xml_node root, const Par_Gen_Texts& if_missing);

// The file's bytes: root Par_Gen with the nineteen elements, then the version comment.
std::string Par_Gen_Xml(const Par_Gen_Texts& values);
// Written, where given, receives the bytes the file now holds.
Result<> Write_Par_Gen(const std::string& file, const Par_Gen_Texts& values, Folder_Sync sync = Folder_Sync::Now,
                       std::string* written = nullptr);

// The bit rate as stored: the list position that its exact number selects, 0
// to 2, or -1 for none (List_Position, the one rule for a stored choice; a flag
// is read by Flag_On alike). A sheet and the record name it by Shown_Value.
int Baud_Rate_Index(const std::string& text);

// The fields that follow from the DALI selection (the output size), for Selected devices.
void Set_Output_Size(Par_Gen_Texts& values, int selected_dali_devices);

// The values as the editor shows them and its OK stores them: flags "1" or "0",
// the bit rate as the list position it selects, the output size from the DALI selection.
Par_Gen_Texts Par_Gen_As_Edited(const Par_Gen_Texts& read, int selected_dali_devices);

// What the editor shows for a configuration: ParGen.xml as edited, with the
// output size from DALI_Access.xml. Each file's reading is reported on its own.
struct Edited_Par_Gen {
  Par_Gen_Texts Values;
  Result<> Par_Gen;
  Result<> DALI_Access;
};
Edited_Par_Gen Read_Par_Gen_As_Edited(const std::string& file_par_gen, const std::string& file_dali_access);
