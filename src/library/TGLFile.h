#pragma once
// A TGL string table bound to a file name: Load reads the whole file, Update
// writes the whole table.

#include "library/TGLStrings.h"

#include <QString>

#include <memory>

class TGLFile {
public:
    TGLFile();

    // Stored without leading and trailing blanks.
    void setFilename(const QString& value);
    const QString& Filename() const { return m_filename; }
    // The current table. Load replaces the object; a reference taken before
    // keeps the old table.
    std::shared_ptr<TGLStrings> Strings() const { return m_strings; }

    // Reads Filename. On failure the ErrorObject of the reader passes on and
    // Strings stays as it was.
    void Load();
    // Writes the table to a new temporary file beside Filename, then puts
    // that in place of Filename in one step (refused when Overwrite is false
    // and Filename exists). The target is either replaced whole or left as
    // it was, and the temporary file is gone afterwards either way.
    void Update(const QString& filename, bool overwrite);

private:
    QString m_filename;
    std::shared_ptr<TGLStrings> m_strings;
};
