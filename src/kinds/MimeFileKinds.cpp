/*
 * Answers type names and icon bitmaps by first turning the file name into a FileKind through a
 * memo of the last name. Bitmaps are held here by weak pointers only, so each one dies with its
 * last outside holder and is drawn again on the next request.
 */
#include "kinds/MimeFileKinds.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr int IconSide = 32;  // logical pixels

IconBitmap makeBitmap(const kinds::FileKind& kind) {
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap bitmap(QSize(IconSide, IconSide) * ratio);
    bitmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined pixels, so it is filled even when no icon follows.
    bitmap.fill(QGuiApplication::palette().color(QPalette::Base));
    const QIcon icon = kinds::FileTypes::iconOf(kind);
    if (!icon.isNull()) {
        QPainter painter(&bitmap);
        painter.drawPixmap(QRect(0, 0, IconSide, IconSide), icon.pixmap(QSize(IconSide, IconSide), ratio));
    }
    return std::make_shared<const QPixmap>(std::move(bitmap));
}

}  // namespace

const kinds::FileKind& MimeFileKinds::kindOf(const QString& fileName) {
    if (lastKind_ == nullptr || fileName != lastName_) {
        lastKind_ = &types_.kindOf(fileName);
        lastName_ = fileName;
    }
    return *lastKind_;
}

QString MimeFileKinds::typeName(const QString& fileName) {
    return kindOf(fileName).typeName;
}

IconBitmap MimeFileKinds::iconBitmap(const QString& fileName) {
    const kinds::FileKind& kind = kindOf(fileName);
    std::weak_ptr<const QPixmap>& known = byKind_[&kind];
    if (IconBitmap bitmap = known.lock()) return bitmap;
    // Two kinds with one icon name share a bitmap: the second finds it here and records it under
    // its own address.
    std::weak_ptr<const QPixmap>& made = byIcon_[kind.iconName];
    IconBitmap bitmap = made.lock();
    if (!bitmap) {
        bitmap = makeBitmap(kind);
        made = bitmap;
    }
    known = bitmap;
    return bitmap;
}
