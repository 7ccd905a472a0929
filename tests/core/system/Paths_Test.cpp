/*
 * Pins down which part of a path counts as its extension, and how that part is matched against a
 * list of accepted ones.
 */
#include <gtest/gtest.h>

#include "core/system/Paths.h"

// A dot in a folder's name does not count: "/d.x/map" has no extension, while "/d/.csv" is all
// extension.
TEST(File_Extension, IsTheLastDotsPartOfTheFileName) {
  struct Case {
    const char* Path;
    const char* Extension;
  };
  const Case cases[] = {
      {"/d/map.csv", ".csv"}, {"/d/map.tar.gz", ".gz"}, {"/d/map", ""},      {"/d.x/map", ""},
      {"map.", "."},          {"/d/.csv", ".csv"},      {"/d/map.csv ", ".csv "}, {"", ""},
#ifdef _WIN32
      {"C:\\d.x\\map", ""},   {"C:\\d\\map.CSV", ".CSV"},
#else
      {"/d/x.y\\map", ".y\\map"},  // a backslash is part of a name here
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(File_Extension(c.Path), c.Extension) << c.Path;
}

TEST(File_Extension, IsJudgedInAnyCaseWithoutTheBlanksAround) {
  EXPECT_TRUE(Has_Extension("/d/Plan.CSV", {".txt", ".csv"}));
  EXPECT_TRUE(Has_Extension("/d/plan.Tsv ", {".tsv"}));
  // The earlier ".csv" is no match, since the extension here is ".xlsx".
  EXPECT_FALSE(Has_Extension("/d/plan.csv.xlsx", {".csv"}));
  EXPECT_FALSE(Has_Extension("/d.csv/plan", {".csv"}));
  EXPECT_FALSE(Has_Extension("/d/plancsv", {".csv"}));
}
