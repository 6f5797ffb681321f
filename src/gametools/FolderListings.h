#pragma once
// File look-ups that ignore letter case, as Windows does, for one command
// that tests many files (the integrity check of one ship or of every enabled
// ship): each folder is listed once, on first use, and every later look-up
// in it is a hash look-up. Make one for a command and drop it afterwards;
// it does not see what changes on disk after a folder was listed.

#include <QHash>
#include <QString>
#include <QStringList>

namespace gametools {

class FolderListings {
public:
    // Whether Base & Rel is an existing file (not a folder). Base is a folder
    // in Windows or native form (mapped once per command); Rel is a relative
    // path with "\" or "/" separators. Each part of Rel is matched without
    // regard to case, the exact spelling first; "." and ".." name nothing,
    // so the look-up never leaves Base.
    bool isFile(const QString& base, const QString& rel);

    // The spelling on disk of Base & Rel's file, relative to Base with "\"
    // separators, or the empty text when it is no file.
    QString fileOnDisk(const QString& base, const QString& rel);

private:
    struct Entry {
        QString name;
        bool folder = false;
    };
    using Listing = QHash<QString, QList<Entry>>;  // by case-folded name, sorted

    const Listing& listing(const QString& nativeFolder);
    QString nativeBase(const QString& base);

    QHash<QString, QString> m_bases;
    QHash<QString, Listing> m_listings;
};

}  // namespace gametools
