/*
 * Paints a button by hand from its present state: fill or frame, picture, caption, then the focus
 * mark. The setters store a value and ask for a repaint, and event() does the same for hover
 * changes. Current_Fill works out the colour afresh at each paint, so no stored colour can go
 * stale.
 */
#include "common/Lb_Button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "common/Window_Look.h"

Lb_Button::Lb_Button(QWidget* parent, const char* name, const QRect& geometry, Hot_Colour hot, const QPixmap& picture)
    : QAbstractButton(parent), Hot(hot), Picture(picture) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(geometry);
  setFont(Window_Font());
  setFocusPolicy(Qt::StrongFocus);
  // Makes Qt send the hover events that event() turns into repaints.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void Lb_Button::Set_Picture(const QPixmap& picture) {
  Picture = picture;
  update();
}

void Lb_Button::Set_Caption_Left(bool left) {
  Caption_Left = left;
  update();
}

QColor Lb_Button::Hot_Fill(Hot_Colour hot) {
  return hot == Hot_Colour::Yellow ? QColor(255, 236, 120) : QColor(135, 206, 235);
}

QColor Lb_Button::Pressed_Fill() { return QColor(255, 128, 0); }

QColor Lb_Button::Current_Fill() const {
  // Pressed is tested first because the mouse is normally over a pressed button too. The invalid
  // colour at the end tells paintEvent to paint no fill.
  if (isDown()) return Pressed_Fill();
  if (underMouse() && isEnabled()) return Hot_Fill(Hot);
  return QColor();
}

QSize Lb_Button::sizeHint() const { return size(); }

bool Lb_Button::event(QEvent* e) {
  if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
  return QAbstractButton::event(e);
}

void Lb_Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1-pixel pen on whole pixels, which keeps straight edges sharp
  // under antialiasing.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor fill = Current_Fill();
  const bool has_caption = !text().isEmpty();
  if (fill.isValid()) {
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawRoundedRect(frame, 3, 3);
  } else if (has_caption) {
    p.setPen(QPen(QColor(192, 192, 192), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 3, 3);
  }

  const int pad = 4;
  int text_left = pad;
  if (!Picture.isNull()) {
    // Layout works in logical units: a 48-pixel picture with ratio 2 takes up 24.
    const QSize pic = Picture.size() / Picture.devicePixelRatio();
    const int y = (height() - pic.height()) / 2;
    int x = (width() - pic.width()) / 2;
    if (has_caption) {
      if (Caption_Left) {
        x = pad + 2;
      } else {
        const int text_width = fontMetrics().horizontalAdvance(text());
        // Picture, gap of 6 and text are centred as one group: width 100, picture 20 and text 40
        // give x = 17 and text_left = 43.
        x = (width() - (pic.width() + 6 + text_width)) / 2;
        if (x < pad) x = pad;
      }
      text_left = x + pic.width() + 6;
    }
    p.drawPixmap(x, y, Picture);
  }
  if (has_caption) {
    p.setPen(isEnabled() ? QColor(40, 40, 40) : QColor(150, 150, 150));
    const QRect text_rect(text_left, 0, width() - text_left - pad, height());
    const bool centred = Picture.isNull() && !Caption_Left;
    // A translated caption longer than the fixed button gets a smaller type, then an ellipsis.
    QFont f = font();
    // Shrinking needs a font sized in pixels; for one sized in points pixelSize() is -1 and the
    // loop ends at once.
    while (QFontMetrics(f).horizontalAdvance(text()) > text_rect.width() && f.pixelSize() > 8)
      f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    const QString shown = QFontMetrics(f).elidedText(text(), Qt::ElideRight, text_rect.width());
    p.drawText(text_rect, Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft), shown);
  }
  if (hasFocus()) {
    QPen dots(QColor(90, 90, 90), 1, Qt::DotLine);
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
  }
}
