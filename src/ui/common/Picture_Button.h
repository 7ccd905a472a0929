#pragma once

#include <QAbstractButton>
#include <QPixmap>

// Picture button with an optional caption. It lights up in its hot colour
// while the mouse is over it and turns orange while pressed.
class Picture_Button : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Hot_Colour { Yellow, Sky_Blue };

  Picture_Button(QWidget* parent, const char* name, const QRect& geometry, Hot_Colour hot, const QPixmap& picture = {});

  // Caption at the left after the picture (step buttons) or centred (dialog buttons).
  void Set_Caption_Left(bool left);
  // Whether Enter presses the button when it has the focus (else Enter goes
  // to its window; Space presses it either way).
  void Set_Enter_Clicks(bool clicks) { Enter_Clicks = clicks; }

  static QColor Hot_Fill(Hot_Colour hot);
  static QColor Pressed_Fill();
  // The fill painted now: none, hot or pressed.
  QColor Current_Fill() const;

  QSize sizeHint() const override;

  // Pixel size of the caption as painted: the largest size, from the button's
  // font size down to 8, at which every caption of the buttons of this window
  // fits (translated captions of one window look alike); below 8 an ellipsis.
  int Caption_Pixel_Size() const;
  // The largest such size for this button's caption alone.
  int Fitting_Caption_Size() const;
  // Width the caption may take, in pixels.
  double Caption_Room() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Hot_Colour Hot;
  QPixmap Picture;
  bool Caption_Left = false;
  bool Enter_Clicks = true;
  // Fitting_Caption_Size for the caption, width and font it was computed for.
  mutable QString Fit_Text;
  mutable int Fit_Width = -1;
  mutable int Fit_Font_Size = -1;
  mutable int Fit_Size = 0;
};
