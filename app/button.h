// A push button whose caption wraps at blanks onto more lines when it is
// wider than the button, instead of being cut off at both ends: the layout's
// button widths were made for a narrower font than most desktops have.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The width the style leaves for the caption: wider captions wrap.
    [[nodiscard]] int captionroom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
