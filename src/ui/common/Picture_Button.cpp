/*
 * Paints a button from an optional picture and caption. Current_Fill picks the background from the
 * pressed and hover state that the base class keeps, and the caption's type size comes from asking
 * the other buttons of the window what each can fit. Each button caches its own answer in the Fit_
 * fields, since every captioned button asks its neighbours when it paints.
 */
#include "ui/common/Picture_Button.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "ui/common/Window_Look.h"

Picture_Button::Picture_Button(QWidget* parent, const char* name, const QRect& geometry, Hot_Colour hot, const QPixmap& picture)
    : QAbstractButton(parent), Hot(hot), Picture(picture) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(geometry);
  setFont(Window_Font());
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void Picture_Button::Set_Caption_Left(bool left) {
  Caption_Left = left;
  update();
}

QColor Picture_Button::Hot_Fill(Hot_Colour hot) {
  return hot == Hot_Colour::Yellow ? QColor(255, 236, 120) : QColor(135, 206, 235);
}

QColor Picture_Button::Pressed_Fill() { return QColor(255, 128, 0); }

QColor Picture_Button::Current_Fill() const {
  // Pressed comes first, as the mouse is normally still over a pressed button. The invalid QColor
  // at the end means no fill, which paintEvent tests with isValid().
  if (isDown()) return Pressed_Fill();
  if (underMouse() && isEnabled()) return Hot_Fill(Hot);
  return QColor();
}

QSize Picture_Button::sizeHint() const { return size(); }

namespace {

constexpr int Pad = 4;
constexpr int Picture_Gap = 6;
constexpr int Smallest_Caption = 8;

}  // namespace

// A pixmap's width is in device pixels, hence the division by its ratio. On a button 100 wide, a
// picture 20 wide leaves 66 for a centred caption and 64 for one at the left; with no picture the
// room is 92.
double Picture_Button::Caption_Room() const {
  if (Picture.isNull()) return width() - 2 * Pad;
  const int pic = static_cast<int>(Picture.width() / Picture.devicePixelRatio());
  if (Caption_Left) return width() - (Pad + 2 + pic + Picture_Gap) - Pad;
  return width() - 2 * Pad - pic - Picture_Gap;
}

// Steps down one pixel at a time: with room for 66, a caption measuring 80 at 11, 73 at 10 and 65
// at 9 gets 9. Size 8 is returned unmeasured, so the caption may still be too wide there. A font
// set in points reports a pixelSize() of -1, and 11 is used for it.
int Picture_Button::Fitting_Caption_Size() const {
  const int own = font().pixelSize() > 0 ? font().pixelSize() : 11;
  if (Fit_Text == text() && Fit_Width == width() && Fit_Font_Size == own) return Fit_Size;
  QFont f = font();
  int size = own;
  const double room = Caption_Room();
  for (; size > Smallest_Caption; --size) {
    f.setPixelSize(size);
    if (QFontMetricsF(f).horizontalAdvance(text()) <= room) break;
  }
  Fit_Text = text();
  Fit_Width = width();
  Fit_Font_Size = own;
  Fit_Size = size;
  return size;
}

int Picture_Button::Caption_Pixel_Size() const {
  int size = Fitting_Caption_Size();
  const QWidget* top = window();
  if (!top) return size;
  // findChildren also reaches buttons in dialogs parented to this window, so window() is compared
  // to leave those out. Captions that fit at 11, 9 and 10 are all painted at 9; hidden buttons
  // count too.
  for (const Picture_Button* other : top->findChildren<Picture_Button*>())
    if (other != this && other->window() == top && !other->text().isEmpty())
      size = std::min(size, other->Fitting_Caption_Size());
  return size;
}

void Picture_Button::keyPressEvent(QKeyEvent* e) {
  // Enter presses the focused button, as Space does; the number pad's Enter
  // comes with the keypad modifier and is the same key.
  if (Enter_Clicks && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Returning after this leaves the event accepted, so Enter does not go on to the window as
    // well.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

bool Picture_Button::event(QEvent* e) {
  if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
  return QAbstractButton::event(e);
}

void Picture_Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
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

  const int pad = Pad;
  int text_left = pad;
  if (!Picture.isNull()) {
    const QSize pic = Picture.size() / Picture.devicePixelRatio();
    const int y = (height() - pic.height()) / 2;
    int x = (width() - pic.width()) / 2;
    if (has_caption) {
      if (Caption_Left) {
        x = pad + 2;
      } else {
        QFont f = font();
        f.setPixelSize(Caption_Pixel_Size());
        const double text_width = QFontMetricsF(f).horizontalAdvance(text());
        // Picture, gap and caption are centred as one block: width 100, picture 20 and text 40
        // give x = 17 and text from 43. A block that is too wide starts at the pad instead.
        x = static_cast<int>((width() - (pic.width() + Picture_Gap + text_width)) / 2);
        if (x < pad) x = pad;
      }
      text_left = x + pic.width() + Picture_Gap;
    }
    p.drawPixmap(x, y, Picture);
  }
  if (has_caption) {
    p.setPen(isEnabled() ? QColor(40, 40, 40) : QColor(150, 150, 150));
    const QRect text_rect(text_left, 0, width() - text_left - pad, height());
    const bool centred = Picture.isNull() && !Caption_Left;
    // A translated caption longer than the fixed button gets a smaller type, the
    // same for the whole window, then an ellipsis.
    QFont f = font();
    f.setPixelSize(Caption_Pixel_Size());
    p.setFont(f);
    const QString shown = QFontMetricsF(f).elidedText(text(), Qt::ElideRight, text_rect.width());
    p.drawText(text_rect, Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft), shown);
  }
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    if (width() < 20 || height() < 20) {
      // Too small for a dotted frame inside: a solid one on its edge.
      p.setPen(QPen(QColor(0, 0, 0), 1));
      p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
      p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
      p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
  }
}
