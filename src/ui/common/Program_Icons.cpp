/*
 * Paints one icon per call into a fresh transparent pixmap. Program_Icon prepares the painter and
 * the switch draws the chosen kind, with positions given as fractions of the side s, so the same
 * code serves any size. Within a case later shapes cover earlier ones, and several icons rely on
 * that order.
 */
#include "ui/common/Program_Icons.h"

#include <QPainter>
#include <QGuiApplication>
#include <QPainterPath>

#include "ui/common/Window_Look.h"

namespace {

// The round caps reach half the pen's width beyond the corners of the box: Cancel at size 20 has
// its box from 4.4 to 15.6 and its ink from 2.8 to 17.2.
void Draw_Cross(QPainter& p, QRectF r, QColor colour, qreal width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

}  // namespace

QPixmap Program_Icon(Icon_Kind kind, int size) {
  // Drawn at the screen's own resolution (sharp at 200 %), in the same units.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  // Size 20 at ratio 2 makes a pixmap of 40 by 40, still painted in units 0 to 20. The ratio is
  // set before the painter starts, which takes its scale from it.
  QPixmap pm(QSize(size, size) * ratio);
  pm.setDevicePixelRatio(ratio);
  // A new pixmap's pixels are undefined until it is filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QRectF inner(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
  switch (kind) {
    case Icon_Kind::Info: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 110, 190));
      p.drawEllipse(inner);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * 0.45, s * 0.24, s * 0.1, s * 0.1));
      p.drawRoundedRect(QRectF(s * 0.45, s * 0.4, s * 0.1, s * 0.36), s * 0.03, s * 0.03);
      break;
    }
    case Icon_Kind::Options: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 100, 110));
      // With the origin in the middle, eight turns of 45 degrees place the teeth and come back to
      // the start. Each tooth lies between 0.2 and 0.4 of s from the centre, and the disc of
      // radius 0.28 covers the inner ends.
      p.translate(s / 2, s / 2);
      for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-s * 0.07, -s * 0.4, s * 0.14, s * 0.2));
        p.rotate(45);
      }
      p.drawEllipse(QPointF(0, 0), s * 0.28, s * 0.28);
      // The hole is a disc in the window colour, not a transparent gap.
      p.setBrush(Window_Background());
      p.drawEllipse(QPointF(0, 0), s * 0.11, s * 0.11);
      break;
    }
    case Icon_Kind::Close: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 50, 40));
      p.drawEllipse(inner);
      Draw_Cross(p, QRectF(s * 0.34, s * 0.34, s * 0.32, s * 0.32), Qt::white, s * 0.08);
      break;
    }
    case Icon_Kind::New: {
      p.setPen(QPen(QColor(70, 70, 70), 1.2));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.5, s * 0.72));
      p.setPen(QPen(QColor(40, 150, 60), s * 0.12, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.72, s * 0.55), QPointF(s * 0.72, s * 0.88));
      p.drawLine(QPointF(s * 0.56, s * 0.72), QPointF(s * 0.88, s * 0.72));
      break;
    }
    case Icon_Kind::Open: {
      p.setPen(QPen(QColor(150, 110, 30), 1.2));
      p.setBrush(QColor(240, 200, 90));
      QPainterPath path;
      path.moveTo(s * 0.1, s * 0.25);
      path.lineTo(s * 0.4, s * 0.25);
      path.lineTo(s * 0.47, s * 0.33);
      path.lineTo(s * 0.9, s * 0.33);
      path.lineTo(s * 0.9, s * 0.82);
      path.lineTo(s * 0.1, s * 0.82);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case Icon_Kind::Params: {
      // The connecting lines go first so that the boxes cover their ends: the top box reaches down
      // to 0.32 over a line starting at 0.3, and the lower ones start at 0.68 over lines ending at
      // 0.7.
      p.setPen(QPen(QColor(60, 60, 60), s * 0.06));
      p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.55));
      p.drawLine(QPointF(s * 0.2, s * 0.55), QPointF(s * 0.8, s * 0.55));
      p.drawLine(QPointF(s * 0.2, s * 0.55), QPointF(s * 0.2, s * 0.7));
      p.drawLine(QPointF(s * 0.8, s * 0.55), QPointF(s * 0.8, s * 0.7));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 110, 190));
      p.drawRect(QRectF(s * 0.35, s * 0.1, s * 0.3, s * 0.22));
      p.setBrush(QColor(40, 150, 60));
      p.drawRect(QRectF(s * 0.08, s * 0.68, s * 0.26, s * 0.2));
      p.drawRect(QRectF(s * 0.66, s * 0.68, s * 0.26, s * 0.2));
      break;
    }
    case Icon_Kind::Dali: {
      p.setPen(QPen(QColor(160, 130, 20), 1.2));
      p.setBrush(QColor(255, 225, 80));
      p.drawEllipse(QRectF(s * 0.22, s * 0.08, s * 0.56, s * 0.56));
      // The base starts at 0.62, just above the circle's bottom at 0.64, and hides the overlap.
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(s * 0.36, s * 0.62, s * 0.28, s * 0.24));
      break;
    }
    case Icon_Kind::Update: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 60, 60));
      p.drawRect(QRectF(s * 0.2, s * 0.62, s * 0.6, s * 0.26));
      p.setBrush(QColor(40, 110, 190));
      QPainterPath arrow;
      arrow.moveTo(s * 0.4, s * 0.08);
      arrow.lineTo(s * 0.6, s * 0.08);
      arrow.lineTo(s * 0.6, s * 0.34);
      arrow.lineTo(s * 0.75, s * 0.34);
      arrow.lineTo(s * 0.5, s * 0.58);
      arrow.lineTo(s * 0.25, s * 0.34);
      arrow.lineTo(s * 0.4, s * 0.34);
      arrow.closeSubpath();
      p.drawPath(arrow);
      break;
    }
    case Icon_Kind::Ok: {
      p.setPen(QPen(QColor(30, 150, 50), s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // No brush is set, so the open path is stroked and not filled.
      QPainterPath tick;
      tick.moveTo(s * 0.18, s * 0.52);
      tick.lineTo(s * 0.42, s * 0.76);
      tick.lineTo(s * 0.82, s * 0.26);
      p.drawPath(tick);
      break;
    }
    case Icon_Kind::Cancel:
      Draw_Cross(p, QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), QColor(200, 40, 30), s * 0.16);
      break;
    case Icon_Kind::Clear:
      // This stroke stays 1.5 wide at any size, unlike Cancel's, which grows with s.
      Draw_Cross(p, QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), QColor(80, 80, 80), 1.5);
      break;
    // A section's disclosure arrow: pointing down while it is open, right while it is closed.
    case Icon_Kind::Section_Open:
    case Icon_Kind::Section_Closed: {
      QPainterPath arrow;
      // Both are the same triangle with x and y exchanged, so the arrow keeps its size when a
      // section opens or closes.
      if (kind == Icon_Kind::Section_Open) {
        arrow.moveTo(s * 0.1, s * 0.28);
        arrow.lineTo(s * 0.9, s * 0.28);
        arrow.lineTo(s * 0.5, s * 0.78);
      } else {
        arrow.moveTo(s * 0.28, s * 0.1);
        arrow.lineTo(s * 0.28, s * 0.9);
        arrow.lineTo(s * 0.78, s * 0.5);
      }
      arrow.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 60, 60));
      p.drawPath(arrow);
      break;
    }
    case Icon_Kind::Logo: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 110, 190));
      p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.16, s * 0.16);
      p.setBrush(QColor(255, 200, 40));
      p.drawEllipse(QRectF(s * 0.58, s * 0.14, s * 0.24, s * 0.24));
      // White comes after the yellow disc and covers it where the bar, ending at 0.68, runs into
      // the disc starting at 0.58. The stem sits centred under the bar, as both have their middle
      // at 0.43.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.18, s * 0.22, s * 0.5, s * 0.13));
      p.drawRect(QRectF(s * 0.365, s * 0.22, s * 0.13, s * 0.58));
      break;
    }
  }
  return pm;
}
