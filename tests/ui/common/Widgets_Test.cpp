#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"

// Each entry of a row lands where its column says, for each kind of control,
// and an entry left out leaves that text as it was.
TEST(Set_Texts, PutsEachEntryWhereItsColumnSays) {
  QWidget window;
  QLabel* label = Make_Label(&window, "L_Test", 0, 0);
  auto* check = new QCheckBox(&window);
  auto* box = new QGroupBox(&window);
  auto* field = new QLineEdit(&window);
  field->setToolTip(QStringLiteral("kept"));
  Set_Texts({
      {label, 102, 108},
      {check, 1292, No_Entry, 1293},
      {box, 468},
      {field, No_Entry, No_Entry, 102},
  });
  EXPECT_EQ(label->text(), Lang_Q(102));
  EXPECT_EQ(label->toolTip(), Lang_Q(108));
  EXPECT_EQ(label->width(), label->sizeHint().width());  // sized to its new text
  EXPECT_EQ(check->text(), Lang_Q(1292));
  EXPECT_EQ(check->accessibleName(), Lang_Q(1293));
  EXPECT_TRUE(check->toolTip().isEmpty());
  EXPECT_EQ(box->title(), Lang_Q(468));
  EXPECT_EQ(field->accessibleName(), Lang_Q(102));
  EXPECT_EQ(field->toolTip(), QStringLiteral("kept"));
  EXPECT_FALSE(Lang_Q(102).isEmpty());
}
