#pragma once

#include <memory>
#include <QHash>
#include <QString>
#include <unordered_map>

#include "kinds/FileKindSource.h"
#include "kinds/FileTypes.h"

// The program's source of type names and icons: the MIME database and the icon theme, a
// 32-pixel bitmap of the icon over the window colour.
class MimeFileKinds : public FileKindSource {
public:
    QString typeName(const QString& fileName) override;
    IconBitmap iconBitmap(const QString& fileName) override;

private:
    const kinds::FileKind& kindOf(const QString& fileName);

    kinds::FileTypes types_;
    // A rebuild asks twice in a row for the same name (icon, then type name): the last answer.
    QString lastName_;
    const kinds::FileKind* lastKind_ = nullptr;
    // The bitmaps by kind, a shortcut to the look-up by icon name; each as long as some holder
    // keeps it.
    std::unordered_map<const kinds::FileKind*, std::weak_ptr<const QPixmap>> byKind_;
    QHash<QString, std::weak_ptr<const QPixmap>> byIcon_;
};
