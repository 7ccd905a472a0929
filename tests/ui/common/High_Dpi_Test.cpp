#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "common/Window_Look.h"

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

}  // namespace
