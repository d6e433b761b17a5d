// Type names and icons by file name alone, in Japanese, from the MIME database.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>

#include "core/Utf8.h"
#include "kinds/FileTypes.h"
#include "TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool hasJapanese(const QString& text) {
    for (QChar c : text)
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF))
            return true;
    return false;
}

// A type name as the database gives it, cut to the 80 bytes the table has room for.
QString cut80(const QString& text) {
    return text.left(static_cast<qsizetype>(core::utf16FittingUtf8(kinds::unitsOf(text), 80)));
}

bool hasVisiblePixel(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

TEST(FileTypes, TextFileHasAJapaneseTypeName) {
    kinds::FileTypes types;
    const kinds::FileKind& kind = types.kindOf(u"notes.txt"_qs);
    EXPECT_FALSE(kind.typeName.isEmpty());
    EXPECT_TRUE(hasJapanese(kind.typeName)) << kind.typeName.toStdString();
    EXPECT_EQ(kind.typeName, kind.typeName.trimmed());
    EXPECT_FALSE(kind.iconName.isEmpty());
}

TEST(FileTypes, OneMimeTypeIsOneKind) {
    kinds::FileTypes types;
    const kinds::FileKind* a = &types.kindOf(u"a.txt"_qs);
    EXPECT_EQ(a, &types.kindOf(u"b.TXT"_qs));
    EXPECT_EQ(a, &types.kindOf(u"c.txt"_qs));
    EXPECT_NE(a, &types.kindOf(u"d.png"_qs));
}

TEST(FileTypes, UnknownExtensionGivesTheGenericKind) {
    kinds::FileTypes types;
    QMimeDatabase db;
    const kinds::FileKind& unknown = types.kindOf(u"x.qqqzz"_qs);
    EXPECT_EQ(&unknown, &types.kindOf(u"y.zzqqq"_qs));
    EXPECT_EQ(&unknown, &types.kindOf(u"noperiod"_qs));
    EXPECT_EQ(db.mimeTypeForName(u"application/octet-stream"_qs).comment().trimmed(), unknown.typeName);
    EXPECT_FALSE(unknown.typeName.isEmpty());
    EXPECT_FALSE(kinds::FileTypes::iconOf(unknown).isNull());
}

TEST(FileTypes, TypeNamesStayWithin80Bytes) {
    kinds::FileTypes types;
    QMimeDatabase db;
    for (const QMimeType& mime : db.allMimeTypes()) {
        for (const QString& suffix : mime.suffixes()) {
            const QString name = u"f."_qs + suffix;
            EXPECT_LE(types.kindOf(name).typeName.toUtf8().size(), 80) << name.toStdString();
        }
    }
}

// The memo by final suffix must give what the database gives for the name itself, also
// where a longer glob, a literal name or a case-sensitive glob decides.
TEST(FileTypes, SuffixMemoAgreesWithTheDatabase) {
    kinds::FileTypes types;
    QMimeDatabase db;
    // clang-format off
    const QString names[] = {
        u"notes.txt"_qs,  u"CMakeLists.txt"_qs, u"more.txt"_qs,    u"a.gz"_qs,      u"b.tar.gz"_qs,
        u"c.gz"_qs,       u"x.c"_qs,            u"x.C"_qs,         u"y.c"_qs,       u"a.am"_qs,
        u"Makefile.am"_qs, u"foo"_qs,           u"Makefile"_qs,    u"README"_qs,    u"makefile"_qs,
        u"bar"_qs,        u"a.1"_qs,            u"b.1"_qs,         u"libx.so.1"_qs, u"a.vdr"_qs,
        u"123.vdr"_qs,    u"b.vdr"_qs,          u"file"_qs,        u"file~"_qs,     u"a.txt~"_qs,
        u"x.json"_qs,     u"map.geo.json"_qs,   u"y.json"_qs,      u".bashrc"_qs,   u"x."_qs,
        u"README.md"_qs,  u"x.md"_qs,           u"core"_qs,        u"Core"_qs,      u"a.JPG"_qs,
        u"b.jpg"_qs,      u"写真.JPG"_qs,       u"x.anim1"_qs,     u"x.anim9"_qs,   u"y.anim1"_qs,
        u"ReadMe.txt"_qs, u"SConscript.py"_qs,  u"Makefile.in"_qs, u"x.in"_qs,      u"foo.c,v"_qs,
        u"bar.c%"_qs,     u"999.VDR"_qs,        u"x.ANIM2"_qs,     u"lib.So.3"_qs,  u"x.3"_qs,
        u"Ｒeadme.txt"_qs, u"ｍakefile"_qs,     u"archive.TAR.GZ"_qs, u"x.GZ"_qs,   u"core.txt"_qs,
        // Names not in ASCII that globs other than "*.ext" match, and their near misses.
        u"議事録.txt~"_qs, u"議事録.txt"_qs,    u"データ.anim5"_qs, u"データ.anim"_qs, u"説明.c,v"_qs,
        u"説明.c"_qs,     u"写真.TAR.GZ"_qs,    u"ﾒﾓ.3"_qs,        u"Ä.vdr"_qs,     u"ÄÖ.JSON"_qs,
        u"README 日本語.txt"_qs, u"readme_説明.md"_qs, u"Makefile.日本"_qs, u"x.日本"_qs,
        // Suffixes that no glob names, and some that one names.
        u"写真.旅行 (12)"_qs, u"a.b c"_qs,      u"x.qqqzz"_qs,      u"y.QQQZZ"_qs,    u"report.final"_qs,
        u"v1.2"_qs,       u"v1.2.txt"_qs,      u"名前.Txt"_qs,
        // One glob set and suffix, in other spellings; names whose copy in lower case is not
        // character for character theirs (U+0130) or turns to ASCII (the Kelvin sign).
        u"README (3)"_qs, u"readme 4"_qs,       u"README 5.html"_qs, u"Readme 6.HTML"_qs, u"x.TAR.gz"_qs,
        u"y.tar.GZ"_qs,   u"z.Tar.Gz"_qs,       u"写真.tar.gz"_qs,  u"x.anim1.tar.gz"_qs, u"１２３.vdr"_qs,
        u"ＲＥＡＤＭＥ.txt"_qs, u"資料.so.1"_qs, u"x.so.12"_qs, u"x.anim５"_qs,     u"ma\u212Aefile"_qs, u"\u212Aore"_qs,
        u"README\u0130"_qs, u"\u0130.tar.gz"_qs, u"x.tar.gz\u0130"_qs, u"\u0130readme.txt"_qs, u"makef\u0130le.am"_qs,
    };
    // clang-format on
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& name : names) {
            const QMimeType mime = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            const kinds::FileKind& kind = types.kindOf(name);
            EXPECT_EQ(cut80(mime.comment().trimmed()), kind.typeName)
                << name.toStdString() << " is " << mime.name().toStdString();
        }
    }
}

// Points the user's data folder at a folder of its own for the span of a test.
class UserDataHome {
public:
    UserDataHome() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        dir.mkdir("mime");
        dir.mkdir("mime/packages");
    }
    ~UserDataHome() {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    TempDir dir;

private:
    std::optional<std::string> saved_;
};

// Qt's MIME database, counting the names it is asked.
struct CountedLookups {
    QMimeDatabase db;
    int count = 0;
    kinds::FileTypes::MimeLookup lookUp() {
        return [this](const QString& fileName) {
            ++count;
            return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        };
    }
};

// Names that only a plain "*.ext" glob can match share one look-up per suffix, also where the
// user's MIME folder holds package files of its own; a glob from those files is heeded.
TEST(FileTypes, UserPackagesKeepTheMemoAndAddTheirGlobs) {
    UserDataHome home;
    home.dir.touch("mime/packages/extra.xml",
                   "<?xml version=\"1.0\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"text/x-extchange-notes\"><glob pattern=\"Notes-*.txt\"/></mime-type>\n"
                   "</mime-info>\n");
    CountedLookups database;
    kinds::FileTypes types(database.lookUp());
    const kinds::FileKind& first = types.kindOf(u"a.txt"_qs);
    const int lookups = database.count;
    EXPECT_EQ(&types.kindOf(u"b.txt"_qs), &first);
    EXPECT_EQ(&types.kindOf(u"C.txt"_qs), &first);
    EXPECT_EQ(database.count, lookups);
    types.kindOf(u"notes-2.txt"_qs);
    EXPECT_EQ(database.count, lookups + 1);
}

// Names whose suffixes no glob names (a folder of "写真.旅行 (12)" and the like) share one
// look-up, and the memo does not grow by a suffix for each of them.
TEST(FileTypes, SuffixesThatNoGlobNamesShareOneLookUp) {
    CountedLookups database;
    kinds::FileTypes types(database.lookUp());
    const kinds::FileKind& first = types.kindOf(u"写真.旅行 (0)"_qs);
    const int lookups = database.count;
    for (int i = 1; i < 1000; ++i) {
        EXPECT_EQ(&types.kindOf(QStringLiteral("写真.旅行 (%1)").arg(i)), &first) << i;
        EXPECT_EQ(&types.kindOf(QStringLiteral("no period %1").arg(i)), &first) << i;
    }
    EXPECT_EQ(database.count, lookups);
    EXPECT_NE(&types.kindOf(u"a.txt"_qs), &first);
}

// Names that globs other than a plain "*.ext" match, or a glob of several suffixes, share one
// look-up for each set of globs and deciding suffix: a folder of "README (12)" or of
// "写真 (12).tar.gz" asks the database once.
TEST(FileTypes, NamesOfOneGlobSetShareOneLookUp) {
    // clang-format off
    const QString spellings[] = {
        u"README (%1)"_qs, u"readme 説明 %1.md"_qs, u"写真 (%1).tar.gz"_qs, u"資料 %1.TAR.GZ"_qs, u"記録 %1.txt~"_qs,
        u"データ %1.3"_qs,
    };
    // clang-format on
    for (const QString& spelling : spellings) {
        CountedLookups database;
        kinds::FileTypes types(database.lookUp());
        const kinds::FileKind& first = types.kindOf(spelling.arg(0));
        for (int i = 1; i < 100; ++i) EXPECT_EQ(&types.kindOf(spelling.arg(i)), &first) << spelling.toStdString();
        EXPECT_EQ(database.count, 1) << spelling.toStdString();
    }
}

TEST(FileTypes, AnEmptyUserPackageFolderKeepsTheMemo) {
    UserDataHome home;
    CountedLookups database;
    kinds::FileTypes types(database.lookUp());
    types.kindOf(u"a.txt"_qs);
    const int lookups = database.count;
    for (const QString& name : {u"b.txt"_qs, u"c.txt"_qs, u"d.txt"_qs}) types.kindOf(name);
    EXPECT_EQ(database.count, lookups);
}

TEST(FileTypes, IconsComeFromTheTheme) {
    const QIcon plain = QIcon::fromTheme(u"text-plain"_qs);
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(hasVisiblePixel(plain.pixmap(32, 32)));

    kinds::FileTypes types;
    for (const QString& name : {u"a.txt"_qs, u"b.png"_qs, u"c.pdf"_qs, u"d.qqqzz"_qs}) {
        const QIcon icon = kinds::FileTypes::iconOf(types.kindOf(name));
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_TRUE(hasVisiblePixel(icon.pixmap(32, 32))) << name.toStdString();
    }
}

}  // namespace
