#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>

#include "Ui_Fixture.h"
#include "ui/common/Program_Icons.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "core/program/Projects.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/update/UBoot.h"
#include "ui/site/UHistory.h"
#include "ui/site/UImport_Sheet.h"
#include "ui/site/UReport.h"
#include "ui/site/USite.h"
#include "ui/shell/UComon.h"

namespace {

// At 200 % the program's pictures are drawn at twice the pixels, not scaled up.
// Run by ctest with QT_SCALE_FACTOR=2 (High_Dpi.At200Percent); at 100 % there is nothing to see.
TEST(High_Dpi, PicturesAreDrawnAtTheScreensResolution) {
  const qreal ratio = qGuiApp->devicePixelRatio();
  if (ratio < 1.5) GTEST_SKIP() << "run at 200 % by its own ctest entry";
  const QPixmap icon = Program_Icon(Icon_Kind::Info, 20);
  EXPECT_EQ(icon.devicePixelRatio(), ratio);
  EXPECT_EQ(icon.width(), qRound(20 * ratio));
  EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(20, 20));
  // Sharp: the edge has more than one step of grey between inside and outside.
  const QImage image = icon.toImage();
  int partly = 0;
  for (int x = 0; x < image.width(); ++x) {
    const int alpha = qAlpha(image.pixel(x, image.height() / 2));
    partly += alpha > 0 && alpha < 255 ? 1 : 0;
  }
  EXPECT_GE(partly, 2);
}

using High_Dpi_Windows = Ui_Fixture;

// At 200 % every window fits the screen's available area, and every control the
// keyboard reaches can be brought into view (a window too large scrolls).
TEST_F(High_Dpi_Windows, EveryWindowFitsAndEveryControlCanBeReached) {
  if (qGuiApp->devicePixelRatio() < 1.5) GTEST_SKIP() << "run at 200 % by its own ctest entry";
  Start();
  ASSERT_TRUE(Create_Project(Comon, "P").Ok());
  const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
  for (QWidget* window : std::initializer_list<QWidget*>{FTesselleFirmWare, FNew_Project, FOpenConf, FAbout,
                                                         FSoftOptions, FParGen, FDALI_Access, FBoot, FSite}) {
    window->show();
    const std::string name = window->objectName().toStdString();
    EXPECT_LE(window->width(), available.width()) << name;
    EXPECT_LE(window->height(), available.height()) << name;
    auto* area = window->findChild<QScrollArea*>("Fit_Scroll");
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || w->window() != window) continue;
      if (area && area->widget()->isAncestorOf(w)) area->ensureWidgetVisible(w, 0, 0);
      const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
      EXPECT_TRUE(window->rect().contains(at.center())) << name << "/" << w->objectName().toStdString();
      // The site window's layout gives each button its whole caption.
      if (window == FSite && qobject_cast<QPushButton*>(w)) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << name << "/" << w->objectName().toStdString();
      }
    }
    if (window != FTesselleFirmWare) window->hide();
  }
  // The site window's own windows, which can be resized, open no larger than the screen.
  TFHistory history(FSite);
  TFImport_Sheet import(FSite);
  TFReport report(FSite);
  for (QWidget* window : std::initializer_list<QWidget*>{&history, &import, &report}) {
    EXPECT_LE(window->frameGeometry().width(), available.width()) << window->windowTitle().toStdString();
    EXPECT_LE(window->frameGeometry().height(), available.height()) << window->windowTitle().toStdString();
  }
}

}  // namespace
