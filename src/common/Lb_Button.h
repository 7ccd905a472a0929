#pragma once

#include <QAbstractButton>
#include <QPixmap>

// Picture button with an optional caption. It lights up in its hot colour
// while the mouse is over it and turns orange while pressed.
class Lb_Button : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Hot_Colour { Yellow, Sky_Blue };

  Lb_Button(QWidget* parent, const char* name, const QRect& geometry, Hot_Colour hot, const QPixmap& picture = {});

  void Set_Picture(const QPixmap& picture);
  // Caption at the left after the picture (step buttons) or centred (dialog buttons).
  void Set_Caption_Left(bool left);

  static QColor Hot_Fill(Hot_Colour hot);
  static QColor Pressed_Fill();
  // The fill painted now: none, hot or pressed.
  QColor Current_Fill() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Hot_Colour Hot;
  QPixmap Picture;
  bool Caption_Left = false;
};
