#pragma once

#include <QDialog>

// A dialog that makes its controls when it is first shown, or first asked for
// something that needs them, not when the program starts: start-up then pays
// only for the window it shows. The dialog itself (its name, frame, size and
// title) exists from the start.
class Lazy_Dialog : public QDialog {
 public:
  explicit Lazy_Dialog(QWidget* parent) : QDialog(parent) {}

  // Makes the controls where they are not made yet. An accessor that reads
  // them may call it too: making them changes nothing the dialog holds.
  void Ensure_Built() const {
    if (Built_) return;
    auto* self = const_cast<Lazy_Dialog*>(this);
    self->Built_ = true;
    self->Build();
  }
  void setVisible(bool visible) override {
    if (visible) Ensure_Built();
    QDialog::setVisible(visible);
  }

 protected:
  // Makes the controls and sets their texts in the language in use; called once.
  virtual void Build() = 0;
  bool Is_Built() const { return Built_; }

 private:
  bool Built_ = false;
};
