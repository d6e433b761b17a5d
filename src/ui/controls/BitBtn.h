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

    // The enabled cell drawn for a screen of this many device pixels to the point: the
    // picture at twice the size (glyphPath with "@2x" before its suffix) from 2 on, where
    // there is one.
    QPixmap enabledCell(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cells {
        QPixmap enabled;
        QPixmap disabled;
        void load(const QString& path, const QPalette& palette, qreal ratio);
    };
    const Cells& cellsFor(qreal devicePixelRatio) const;

    QString glyphPath_;
    Cells normal_;
    mutable Cells twice_;
    mutable bool twiceTried_ = false;
};
