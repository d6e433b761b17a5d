#pragma once

#include <memory>
#include <QString>

class QPixmap;

// A bitmap of the details table's icon column; rows that show the same icon share one.
using IconBitmap = std::shared_ptr<const QPixmap>;

// Where the details table gets what it shows of a file beyond its directory entry: its type
// name and its icon, both judged by the file's name alone.
class FileKindSource {
public:
    virtual ~FileKindSource() = default;

    // The type name of a file of this (decoded) name.
    virtual QString typeName(const QString& fileName) = 0;
    // The bitmap of the icon of a file of this name: one bitmap per icon while any holder
    // keeps it. Throws when the bitmap cannot be made.
    virtual IconBitmap iconBitmap(const QString& fileName) = 0;
};
