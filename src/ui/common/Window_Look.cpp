/*
 * Gives windows one font, one set of colours and a size that fits the screen. Set_Dialog_Frame
 * sets a dialog's name and frame and then applies the common look, whose palette also supplies the
 * highlight in Mark_Label_Focus. Set_Window_Size fixes the size directly when there is room and
 * otherwise puts a scroll area in the window. Two things stay on the widgets between calls: the
 * scroll area, found again by its name, and a marked label's own colour, held in a property.
 */
#include "ui/common/Window_Look.h"

#include <algorithm>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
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

QColor Success_Text_Colour() { return QColor(0, 110, 40); }

QPalette Program_Palette() {
  // Every role in every group is set, so a desktop theme (a dark one) changes none of them.
  QPalette pal(Qt::black, Window_Background());
  const QColor text(0, 0, 0), grey(96, 96, 96);  // grey still 4.5:1 on a disabled field
  // Active and Inactive get the same colours, so a window looks the same when another one is
  // activated; Disabled differs, with grey text on a grey field.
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

// Bounds each side on its own. With 1366 by 728 available, the 16 and 48 set aside leave 1350 by
// 680, so 1000 by 900 becomes 1000 by 680. Without a screen the size is taken as it is.
void Resize_To_Fit(QWidget* window, const QSize& size) {
  const QScreen* screen = window->screen();
  window->resize(screen ? size.boundedTo(screen->availableGeometry().size() - QSize(16, 48)) : size);
}

void Set_Window_Size(QWidget* window, const QSize& size) {
  const QScreen* screen = window->screen();
  // What the frame and title bar leave of the available area.
  const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : size;
  auto* area = window->findChild<QScrollArea*>(QStringLiteral("Fit_Scroll"), Qt::FindDirectChildrenOnly);
  // An area from an earlier call stays in use even when the new size would fit without it.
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
    // setParent() hides a widget and moves it to the origin, so both states are read before and
    // put back after. isHidden() is asked because isVisible() is false for every child while the
    // window itself is not shown.
    const bool hidden = w->isHidden();
    const QRect at = w->geometry();
    w->setParent(content);
    w->setGeometry(at);
    w->setVisible(!hidden);
  }
  content->setFixedSize(size);
  const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize outer = size.boundedTo(room);
  // A scroll bar for one direction takes space from the other, so that side grows where there is
  // room. A size of 800 by 900 in a room of 1350 by 680 with a bar of 16 gives 816 by 680, and no
  // horizontal bar is needed.
  if (outer.width() < size.width()) outer.setHeight(std::min(room.height(), outer.height() + bar));
  if (outer.height() < size.height()) outer.setWidth(std::min(room.width(), outer.width() + bar));
  window->setFixedSize(outer);
  area->setGeometry(0, 0, outer.width(), outer.height());
  // A child added to a window already on screen stays hidden until it is shown.
  area->show();
}

void Apply_Window_Look(QWidget* window) {
  window->setPalette(Program_Palette());
  window->setAutoFillBackground(true);
  window->setFont(Window_Font());
}

void Set_Dialog_Frame(QWidget* dialog, const char* name) {
  dialog->setObjectName(QString::fromLatin1(name));
  // Changing the flags hides a visible window, so this belongs before the dialog is shown.
  // CustomizeWindowHint turns off the default title bar hints, leaving those named here.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  Apply_Window_Look(dialog);
}

void Mark_Label_Focus(QLabel* label, bool focused) {
  // The text's own colour (black, or a link's blue) comes back on focus-out. It
  // is kept while the label is marked: a second focus-in (the window activated
  // again) must not take the highlighted colour for the label's own.
  const char* own = "cx_text_colour";
  const bool marked = label->property(own).isValid();
  if (focused == marked) return;
  QPalette pal = label->palette();
  const QPalette program = Program_Palette();
  pal.setColor(QPalette::Window, focused ? program.color(QPalette::Highlight) : Window_Background());
  // The label's own colour must be saved before WindowText is overwritten below.
  if (focused) label->setProperty(own, pal.color(QPalette::WindowText));
  pal.setColor(QPalette::WindowText, focused ? program.color(QPalette::HighlightedText) : label->property(own).value<QColor>());
  // An invalid QVariant removes the property, so the label counts as unmarked at the next
  // focus-in.
  if (!focused) label->setProperty(own, QVariant());
  label->setPalette(pal);
  label->setAutoFillBackground(focused);
}
