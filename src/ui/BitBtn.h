#pragma once

#include <QPushButton>

// A push button with a two-cell glyph left of its caption: the first cell is drawn while
// enabled (also pressed), the second while disabled; picture and caption are centred
// together with 4 pixels between them.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    // glyphPath names a picture of two square cells side by side (transparent background).
    TBitBtn(const QString& caption, const QString& glyphPath, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap enabledCell_;
    QPixmap disabledCell_;
};
