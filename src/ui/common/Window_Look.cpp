#include "ui/common/Window_Look.h"

#include <algorithm>

#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

QColor Window_Background() { return QColor(248, 247, 237); }
// Dark enough for 4.5:1 on the window colour.
QColor Label_Grey() { return QColor(105, 105, 105); }

QFont Window_Font(int pixel_size, bool bold) {
  QFont f;
  // Verdana where installed; otherwise the nearest wide sans-serif faces.
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans"),
                 QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixel_size);
  f.setBold(bold);
  return f;
}

QColor Error_Text_Colour() { return QColor(180, 0, 0); }

QPalette Program_Palette() {
  // Every role in every group is set, so a desktop theme (a dark one) changes none of them.
  QPalette pal(Qt::black, Window_Background());
  const QColor text(0, 0, 0), grey(96, 96, 96);  // grey still 4.5:1 on a disabled field
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = group == QPalette::Disabled;
    pal.setColor(group, QPalette::Window, Window_Background());
    pal.setColor(group, QPalette::WindowText, off ? grey : text);
    pal.setColor(group, QPalette::Base, off ? QColor(240, 240, 240) : QColor(255, 255, 255));
    pal.setColor(group, QPalette::AlternateBase, QColor(245, 245, 245));
    pal.setColor(group, QPalette::Text, off ? grey : text);
    pal.setColor(group, QPalette::PlaceholderText, grey);
    pal.setColor(group, QPalette::Button, QColor(240, 240, 240));
    pal.setColor(group, QPalette::ButtonText, off ? grey : text);
    pal.setColor(group, QPalette::BrightText, QColor(255, 255, 255));
    pal.setColor(group, QPalette::Light, QColor(255, 255, 255));
    pal.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
    pal.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    pal.setColor(group, QPalette::Dark, QColor(105, 105, 105));
    pal.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    pal.setColor(group, QPalette::Highlight, off ? QColor(200, 200, 200) : QColor(0, 90, 180));
    pal.setColor(group, QPalette::HighlightedText, off ? text : QColor(255, 255, 255));
    pal.setColor(group, QPalette::Link, QColor(0, 0, 200));
    pal.setColor(group, QPalette::LinkVisited, QColor(90, 0, 150));
    pal.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    pal.setColor(group, QPalette::ToolTipText, text);
  }
  return pal;
}

void Set_Window_Size(QWidget* window, const QSize& size) {
  const QScreen* screen = window->screen();
  // What the frame and title bar leave of the available area.
  const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : size;
  auto* area = window->findChild<QScrollArea*>(QStringLiteral("Fit_Scroll"), Qt::FindDirectChildrenOnly);
  if (!area && size.width() <= room.width() && size.height() <= room.height()) {
    window->setFixedSize(size);
    return;
  }
  if (!area) {
    area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("Fit_Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->viewport()->setBackgroundRole(QPalette::Window);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Fit_Content"));
    area->setWidget(content);
  }
  QWidget* content = area->widget();
  // What the window holds goes into the content, where it keeps its place.
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w == area || w->isWindow()) continue;
    const bool hidden = w->isHidden();
    const QRect at = w->geometry();
    w->setParent(content);
    w->setGeometry(at);
    w->setVisible(!hidden);
  }
  content->setFixedSize(size);
  const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize outer = size.boundedTo(room);
  if (outer.width() < size.width()) outer.setHeight(std::min(room.height(), outer.height() + bar));
  if (outer.height() < size.height()) outer.setWidth(std::min(room.width(), outer.width() + bar));
  window->setFixedSize(outer);
  area->setGeometry(0, 0, outer.width(), outer.height());
  area->show();
}

void Apply_Window_Look(QWidget* window) {
  window->setPalette(Program_Palette());
  window->setAutoFillBackground(true);
  window->setFont(Window_Font());
}

void Set_Dialog_Frame(QWidget* dialog, const char* name) {
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  Apply_Window_Look(dialog);
}

QLabel* Make_Label(QWidget* parent, const char* name, int x, int y, bool bold, bool grey) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(Window_Font(11, bold));
  // Names and file texts are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  if (grey) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Label_Grey());
    label->setPalette(pal);
  }
  label->move(x, y);
  return label;
}

void Mark_Label_Focus(QLabel* label, bool focused) {
  QPalette pal = label->palette();
  const QPalette program = Program_Palette();
  pal.setColor(QPalette::Window, focused ? program.color(QPalette::Highlight) : Window_Background());
  // The text's own colour (black, or a link's blue) comes back on focus-out.
  if (focused) label->setProperty("cx_text_colour", pal.color(QPalette::WindowText));
  pal.setColor(QPalette::WindowText, focused ? program.color(QPalette::HighlightedText)
                                             : label->property("cx_text_colour").value<QColor>());
  label->setPalette(pal);
  label->setAutoFillBackground(focused);
}

void Set_Label_Text(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

QLabel* Make_Code_Label(QWidget* parent) {
  QLabel* code = Make_Label(parent, "L_SW_Code", 16, 8);
  code->setFont(Window_Font(32));
  return code;
}

Header_Controls Make_Header(QWidget* window, int width, const QString& code) {
  Header_Controls h;
  h.P_Title = new QWidget(window);
  h.P_Title->setObjectName(QStringLiteral("P_Title"));
  h.P_Title->setGeometry(0, 0, width, 69);
  h.L_SW_Code = Make_Code_Label(h.P_Title);
  Set_Label_Text(h.L_SW_Code, code);
  h.L_SW_Desc = Make_Label(h.P_Title, "L_SW_Desc", 16, 42, true);
  return h;
}

QWidget* Make_Button_Panel(QWidget* window) {
  auto* panel = new QWidget(window);
  panel->setObjectName(QStringLiteral("P_Button"));
  panel->setGeometry(0, window->height() - 40, window->width(), 40);
  return panel;
}

bool Dot_Key_In_Address_Chain(QObject* watched, QEvent* event, QLineEdit* const* chain, size_t length) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QStringLiteral(".")) return false;
  for (size_t i = 0; i < length; ++i) {
    if (chain[i] != watched) continue;
    if (i + 1 < length && chain[i + 1]->isEnabled() && chain[i + 1]->isVisible()) {
      chain[i + 1]->setFocus(Qt::TabFocusReason);
      chain[i + 1]->selectAll();
    }
    return true;
  }
  return false;
}

void Pause_Painting(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

namespace {

void Draw_Cross(QPainter& p, QRectF r, QColor colour, qreal width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

}  // namespace

QPixmap Program_Icon(Icon_Kind kind, int size) {
  // Drawn at the screen's own resolution (sharp at 200 %), in the same units.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(size, size) * ratio);
  pm.setDevicePixelRatio(ratio);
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
      p.translate(s / 2, s / 2);
      for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-s * 0.07, -s * 0.4, s * 0.14, s * 0.2));
        p.rotate(45);
      }
      p.drawEllipse(QPointF(0, 0), s * 0.28, s * 0.28);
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
    case Icon_Kind::Collapse:
      Draw_Cross(p, QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), QColor(80, 80, 80), 1.5);
      break;
    case Icon_Kind::Logo: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 110, 190));
      p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.16, s * 0.16);
      p.setBrush(QColor(255, 200, 40));
      p.drawEllipse(QRectF(s * 0.58, s * 0.14, s * 0.24, s * 0.24));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.18, s * 0.22, s * 0.5, s * 0.13));
      p.drawRect(QRectF(s * 0.365, s * 0.22, s * 0.13, s * 0.58));
      break;
    }
    case Icon_Kind::Expand:
      p.setPen(QPen(QColor(80, 80, 80), 1.5));
      p.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.85));
      p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.85, s * 0.5));
      break;
  }
  return pm;
}
