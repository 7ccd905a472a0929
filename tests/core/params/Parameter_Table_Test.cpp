#include "core/params/Parameter_Table.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/fleet/Plan.h"
#include "core/image/Compare_Configurations.h"
#include "core/image/Image_Builder.h"
#include "core/image/Image_Import.h"
#include "core/image/Par_Block.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Parameter_Groups.h"
#include "core/lang/Message_Text.h"
#include "support/Temp_Dir.h"

namespace {

// A value of the field that its check lets pass and that is not the editor's
// default, with what else it needs to count (the gateway on for its bytes).
Par_Gen_Texts Changed(const Parameter& p) {
  Par_Gen_Texts v = Par_Gen_As_Written(Par_Gen_Window_Defaults());
  if (p.Check.Only_When_On >= 0) v[p.Check.Only_When_On] = "1";
  if (p.Shape == Par_Shape::Flag) v[p.Field] = "1";
  if (p.Shape == Par_Shape::Choice) v[p.Field] = "0";
  if (p.Check.Has_Range) v[p.Field] = std::to_string(p.Check.Low + 1 == std::stoi(p.Editor_Default) ? p.Check.Low + 2 : p.Check.Low + 1);
  return v;
}

// One the check refuses.
std::string Refused_Value(const Parameter& p) {
  if (p.Shape == Par_Shape::Flag) return "2";
  if (p.Shape == Par_Shape::Choice) return std::to_string(p.Item_Count);
  return std::to_string(p.Check.High + 1);
}

// What the table promises of each row, so that no consumer meets a field it
// cannot place: its image field, its group, its column and label, its check.
TEST(Parameter_Table, EveryRowIsComplete) {
  std::vector<std::string> names;
  for (const Parameter& p : Parameter_Table) {
    SCOPED_TRACE(p.Name);
    names.emplace_back(p.Name);
    EXPECT_EQ(Find_Par_Gen_Field(p.Name), p.Field);
    const Par_Field* f = Image_Field_Of(p.Field);
    ASSERT_NE(f, nullptr) << "no field \"" << p.Image.Field << "\" in the block's layout";
    EXPECT_LT(p.Image.Element, f->Count);
    EXPECT_NE(p.Record_Label, 0);
    const Parameter_Group& g = Group_Of_Field(p.Field);
    EXPECT_TRUE(p.Field >= g.First && p.Field < g.First + g.Count);
    EXPECT_EQ(p.Column, g.Column) << "the fields of one value share their column";
    if (p.Shape == Par_Shape::Octet) {
      EXPECT_EQ(g.Octets[p.Part], p.Field);
    }
    if (p.Shape == Par_Shape::Choice) {
      EXPECT_GT(p.Item_Count, 0);
    }
    if (p.Check.Has_Range) {
      EXPECT_NE(p.Check.Range_Entry, 0);
    }
    // What a person may set is checked, and shown in a column of the sheet.
    if (p.Settable) {
      EXPECT_TRUE(p.Check.Has_Range || p.Shape == Par_Shape::Flag || p.Shape == Par_Shape::Choice);
      EXPECT_NE(p.Column, Sheet_Column::None);
    }
    if (p.Column != Sheet_Column::None) {
      EXPECT_EQ(&Group_Of_Column(p.Column), &g);
      if (g.Is_Address()) {
        EXPECT_NE(Sheet_Column_Table[static_cast<int>(p.Column)].Not_Address_Entry, 0);
      }
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "an element named twice";
  // Every column of the sheet shows one value, and a value's fields lie side by side.
  for (int c = 1; c < static_cast<int>(Sheet_Column::Count); ++c)
    EXPECT_EQ(std::count_if(Parameter_Groups().begin(), Parameter_Groups().end(),
                            [c](const Parameter_Group& g) { return static_cast<int>(g.Column) == c; }),
              1)
        << Sheet_Column_Name(static_cast<Sheet_Column>(c));
}

// Every row through every consumer of the core: the file, the check, the image
// and its import, the comparison, the sheet's cells and columns. A field that a
// consumer misses fails here by its name.
TEST(Parameter_Table, EveryFieldGoesThroughEveryConsumer) {
  Temp_Dir dir;
  const std::string file = dir.File("ParGen.xml"), dali = dir.File("DALI_Access.xml");
  ASSERT_TRUE(Write_Par_Gen(file, Par_Gen_As_Written(Par_Gen_Window_Defaults())).Ok());
  const Result<Image_Configuration> plain = Configuration_As_Built(file, dali);
  ASSERT_TRUE(plain.Ok());
  for (const Parameter& p : Parameter_Table) {
    SCOPED_TRACE(p.Name);
    if (!p.Settable) continue;  // the sizes: below
    const Par_Gen_Texts v = Changed(p);
    ASSERT_NE(v[p.Field], p.Editor_Default);
    // The file keeps it; the check lets it pass and refuses a bad one, naming the field.
    ASSERT_TRUE(Write_Par_Gen(file, v).Ok());
    EXPECT_EQ(Read_Par_Gen(file).Value[p.Field], v[p.Field]);
    EXPECT_TRUE(Check_Parameters(v).Ok()) << Text_Of(Check_Parameters(v));
    Par_Gen_Texts bad = v;
    bad[p.Field] = Refused_Value(p);
    // In each terms, the refusal ends in the field's rule, built from its row.
    for (Field_Terms terms : {Field_Terms::Element, Field_Terms::Sheet, Field_Terms::Caption}) {
      const Parameter_Refusal refused = First_Refusal(bad, terms);
      EXPECT_EQ(refused.Field, p.Field);
      const std::string rule = Text_Of(Field_Rule(p.Field, terms)), said = Text_Of(refused.Why);
      EXPECT_FALSE(rule.empty());
      EXPECT_EQ(said.substr(said.size() - std::min(said.size(), rule.size())), rule);
    }
    // The image holds it, and gives it back.
    const Result<Image_Configuration> built = Configuration_As_Built(file, dali);
    ASSERT_TRUE(built.Ok());
    EXPECT_EQ(built.Value().Values[p.Field], v[p.Field]);
    // A comparison names it, and no byte of the image besides.
    const std::vector<Configuration_Difference> d = Compare_Configurations(plain.Value(), built.Value());
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&p](const Configuration_Difference& x) { return x.Name == p.Name; }));
    for (const Configuration_Difference& x : d) EXPECT_NE(Find_Par_Gen_Field(x.Name), -1) << x.Name;
    // The sheet shows it in its column, and reads it back from that cell.
    const Plan_Column column = Plan_Column_Of_Field(p.Field);
    ASSERT_NE(column, Plan_Column::Count);
    EXPECT_NE(Plan_Header().find(Plan_Column_Name(column)), std::string::npos);
    const std::vector<Sheet_Change> changes = Sheet_Changes(plain.Value().Values, {}, v, {});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Column, column);
    Par_Gen_Texts read_back = Par_Gen_As_Written(Par_Gen_Window_Defaults());
    EXPECT_TRUE(Put_Group_Cell(Group_Of_Field(p.Field), changes[0].To, read_back).Empty());
    EXPECT_EQ(read_back[p.Field], v[p.Field]);
  }
}

// The sizes follow from the device and the selection, whatever the file says.
TEST(Parameter_Table, TheSizesFollowFromTheDeviceAndTheSelection) {
  Temp_Dir dir;
  const std::string file = dir.File("ParGen.xml"), dali = dir.File("DALI_Access.xml");
  Par_Gen_Texts v = Par_Gen_Window_Defaults();
  for (const Parameter& p : Parameter_Table)
    if (!p.Settable) v[p.Field] = "999";
  ASSERT_TRUE(Write_Par_Gen(file, v).Ok());
  DALI_Selection three{};
  three[0] = three[5] = three[63] = true;
  ASSERT_TRUE(Write_DALI_Selection(dali, three).Ok());
  const Result<Image_Configuration> built = Configuration_As_Built(file, dali);
  ASSERT_TRUE(built.Ok());
  for (const Parameter& p : Parameter_Table) {
    SCOPED_TRACE(p.Name);
    if (p.Image.Rule == Image_Rule::Input_Size) {
      EXPECT_EQ(built.Value().Values[p.Field], std::to_string(DNet_NB_In));
    }
    if (p.Image.Rule == Image_Rule::Output_Size) {
      EXPECT_EQ(built.Value().Values[p.Field], "24");
    }
  }
}

}  // namespace

namespace {

// The pages that list the sheet's columns list the table's, in its order.
TEST(Parameter_Table, ThePagesListTheSheetsColumns) {
  const std::string root = std::string(CX_SHIPPED_LANGUAGES) + "/../../";
  const struct {
    const char* Page;
    const char* Before;  // where the list begins
  } pages[] = {{"README.md", "one row a converter (columns"}, {"docs/command-line.md", "the columns, in any order and case"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.Page);
    const std::string text = Read_File(root + page.Page);
    size_t at = text.find(page.Before);
    ASSERT_NE(at, std::string::npos);
    for (int k = 0; k < Plan_Columns; ++k) {
      const std::string name = "`" + std::string(Plan_Column_Name(static_cast<Plan_Column>(k))) + "`";
      at = text.find(name, at);
      ASSERT_NE(at, std::string::npos) << name << " missing, or out of the sheet's order";
    }
  }
  EXPECT_NE(Message_Text(Msg_Plan_Unknown_Near, {"Nod", "Node", Plan_Column_List()})
                .find("(the columns are Name, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, DALI, Rename_To)"),
            std::string::npos);
}

}  // namespace
