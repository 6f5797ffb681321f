#pragma once
// A TGL string table bound to a file name: Load reads the whole file, Update
// writes the whole table.

#include "library/TGLStrings.h"

#include <QString>

#include <memory>

namespace platform {
class ReplacingFile;
}

// A table written completely beside its file, not yet in the file's place:
// Commit puts it there in one step; dropped uncommitted, it leaves the file
// as it was and no temporary file behind.
class TGLPendingUpdate {
public:
    TGLPendingUpdate(std::unique_ptr<platform::ReplacingFile> file, QString filename);
    TGLPendingUpdate(TGLPendingUpdate&&) noexcept;
    TGLPendingUpdate& operator=(TGLPendingUpdate&&) noexcept;
    ~TGLPendingUpdate();

    // Puts the new table in place (an ErrorObject with the system's reason
    // when it cannot). With KeepOld the replaced file stays at hand until
    // the object is gone, so that Undo can put it back.
    void Commit(bool keepOld = false);
    // After Commit(true): the old file back in its place (or no file, when
    // there was none). False when that failed.
    bool Undo();

private:
    std::unique_ptr<platform::ReplacingFile> m_file;
    QString m_filename;
};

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
    // The first half of Update: the table written completely beside
    // Filename, for a caller that puts several tables in place together.
    TGLPendingUpdate PrepareUpdate(const QString& filename, bool overwrite);

private:
    QString m_filename;
    std::shared_ptr<TGLStrings> m_strings;
};
