#include "core/image/Stated_Par_Gen.h"

#include "core/image/Image_Builder.h"
#include "core/image/Image_Import.h"
#include "core/image/Par_Block.h"
#include "core/params/Check_Parameters.h"

Stated_Par_Gen Read_Stated_Par_Gen(const std::string& file_par_gen, const std::string& file_dali_access) {
  // ParGen.xml read once: the image and the values stated come from the same bytes.
  pugi::xml_document doc;
  const Result<> par_gen = Load_Par_Gen_Xml(doc, file_par_gen);
  Image_Builder builder;
  if (const Result<> made = builder.Build_From(doc, par_gen, file_dali_access); !made.Ok())
    return {Par_Gen_Window_Defaults(), false, made};
  Result<Image_Configuration> as_built = Configuration_From_Image(builder.Image());
  if (as_built.Failed()) return {Par_Gen_Window_Defaults(), false, Result<>::Failure_Of(as_built)};
  Image_Configuration& built = as_built.Value();
  const Par_Gen_Texts read = Par_Gen_From(Xml_Root(doc), built.Values);
  const DALI_Selection selection = Selection_Of(built.Devices);
  Par_Gen_Texts values = Par_Gen_As_Edited(read, Count_Selected(selection));
  // The input size is the builder's own, whatever the file says.
  for (const Parameter& p : Parameter_Table)
    if (p.Image.Rule == Image_Rule::Input_Size) values[p.Field] = built.Values[p.Field];
  Result<> status = Result<>::Success();
  if (!par_gen.Is_Missing())
    if (const Result<> checked = Check_Parameters(read); !checked.Ok()) status = Refused_In_File(file_par_gen, checked);
  return {values, !par_gen.Is_Missing(), std::move(status), selection, std::move(built.Image), read};
}

Par_Gen_Texts Par_Gen_As_Written(Par_Gen_Texts values) {
  for (const Parameter& p : Parameter_Table)
    if (p.Image.Rule == Image_Rule::Input_Size) values[p.Field] = std::to_string(DNet_NB_In);
  return values;
}
