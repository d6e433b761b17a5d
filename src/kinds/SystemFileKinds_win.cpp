#include "kinds/SystemFileKinds.h"

#include <windows.h>

#include <shellapi.h>

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <unordered_map>

namespace {

constexpr int IconSide = 32;  // logical pixels: the small icon drawn at the standard size

// Kinds of file the shell draws from the file itself (a program's own icon, a shortcut's
// target): asked by the file, in the current directory. Every other kind has one icon per
// suffix, asked by the name alone, without touching the file.
bool hasOwnIcon(const QString& suffix) {
    static const QStringList own = {QStringLiteral("exe"), QStringLiteral("ico"), QStringLiteral("lnk"),
                                    QStringLiteral("cur"), QStringLiteral("ani"), QStringLiteral("url"),
                                    QStringLiteral("scr")};
    return own.contains(suffix);
}

// What follows the name's last period, in lower case; a name without one has none.
QString suffixOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

IconBitmap drawBitmap(HICON icon) {
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap bitmap(QSize(IconSide, IconSide) * ratio);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(QGuiApplication::palette().color(QPalette::Base));
    if (icon != nullptr) {
        const QImage image = QImage::fromHICON(icon);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, IconSide, IconSide), image);
    }
    return std::make_shared<const QPixmap>(std::move(bitmap));
}

// The Windows shell's type names and small icons, judged by the name alone but for the kinds
// above. The shell is asked once per suffix for a type name, and an icon is drawn once per
// system image-list entry while any row keeps it.
class ShellFileKinds : public FileKindSource {
public:
    QString typeName(const QString& fileName) override {
        const QString suffix = suffixOf(fileName);
        const auto known = typeNames_.constFind(suffix);
        if (known != typeNames_.cend()) return *known;
        SHFILEINFOW info{};
        SHGetFileInfoW(reinterpret_cast<const wchar_t*>(fileName.utf16()), 0, &info, sizeof info,
                       SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
        const QString name = QString::fromWCharArray(info.szTypeName);
        typeNames_.insert(suffix, name);
        return name;
    }

    IconBitmap iconBitmap(const QString& fileName) override {
        const QString suffix = suffixOf(fileName);
        const bool own = hasOwnIcon(suffix);
        const UINT byName = own ? 0 : SHGFI_USEFILEATTRIBUTES;
        const auto* name = reinterpret_cast<const wchar_t*>(fileName.utf16());
        int index = -1;
        if (const auto known = indexBySuffix_.constFind(suffix); !own && known != indexBySuffix_.cend()) {
            index = *known;
        } else {
            SHFILEINFOW info{};
            if (SHGetFileInfoW(name, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | byName) != 0)
                index = info.iIcon;
            if (!own) indexBySuffix_.insert(suffix, index);
        }
        std::weak_ptr<const QPixmap>& known = byIndex_[index];
        if (IconBitmap bitmap = known.lock()) return bitmap;
        SHFILEINFOW info{};
        HICON icon = nullptr;
        if (index >= 0 && SHGetFileInfoW(name, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | byName) != 0)
            icon = info.hIcon;
        IconBitmap bitmap = drawBitmap(icon);
        if (icon != nullptr) DestroyIcon(icon);
        known = bitmap;
        return bitmap;
    }

private:
    QHash<QString, QString> typeNames_;
    QHash<QString, int> indexBySuffix_;
    std::unordered_map<int, std::weak_ptr<const QPixmap>> byIndex_;
};

}  // namespace

std::unique_ptr<FileKindSource> systemFileKinds() {
    return std::make_unique<ShellFileKinds>();
}
