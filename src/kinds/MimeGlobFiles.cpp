/*
 * Collects glob patterns from the mime folders of the generic data locations into a MimeGlobs. A
 * globs2 that opens settles its folder; otherwise a mime.cache ends the whole read with false, and
 * without one the package XML files are parsed. Globs added before a false return stay in place,
 * so the result decides whether the set is complete.
 */
#include "kinds/MimeGlobFiles.h"

#include "kinds/MimeGlobs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace kinds {

bool readMimeGlobs(MimeGlobs& globs) {
    const QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                       QStandardPaths::LocateDirectory);
    bool anyRead = false;
    for (const QString& dir : dirs) {
        QFile file(dir + QStringLiteral("/globs2"));
        if (file.open(QIODevice::ReadOnly)) {
            anyRead = true;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.isEmpty() || line.startsWith(u'#')) continue;
                // weight:mime-type:glob[:flags]
                const QStringList fields = line.split(u':');
                // A line "50:text/x-foo:*.foo:cs" splits into four fields, with the glob in
                // fields[2] and the flags in fields[3]; with three fields the glob is added as not
                // case-sensitive.
                if (fields.size() >= 3)
                    globs.add(fields[2], fields.size() >= 4 && fields[3].split(u',').contains(QStringLiteral("cs")));
            }
            continue;
        }
        if (QFile::exists(dir + QStringLiteral("/mime.cache"))) return false;
        const QDir packages(dir + QStringLiteral("/packages"));
        for (const QString& name : packages.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable)) {
            QFile package(packages.filePath(name));
            if (!package.open(QIODevice::ReadOnly)) continue;
            anyRead = true;
            QXmlStreamReader xml(&package);
            // atEnd is also true after a parse error, so a malformed package ends the loop and its
            // earlier globs are kept.
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"glob")
                    globs.add(xml.attributes().value(QStringLiteral("pattern")).toString(),
                              xml.attributes().value(QStringLiteral("case-sensitive")) == u"true");
            }
        }
    }
    return anyRead;
}

}  // namespace kinds
