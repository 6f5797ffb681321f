#include "library/TGLFile.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"
#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <cerrno>

namespace {

[[noreturn]] void raiseExisting(const QString& filename)
{
    throw ErrorObject("TGLFile.Update",
                      "Output file '" + filename + "' already exists and Overwrite parameter is False.  Update failed.");
}

}  // namespace

TGLFile::TGLFile() : m_strings(std::make_shared<TGLStrings>()) {}

void TGLFile::setFilename(const QString& value)
{
    m_filename = library::trimBlanks(value);
}

void TGLFile::Load()
{
    TGLFileRep rep;
    m_strings = rep.ReadFile(m_filename);
}

void TGLFile::Update(const QString& filename, bool overwrite)
{
    if (library::isBlank(filename))
        throw ErrorObject("TGLFile.Update", "No output filename specified!  Update failed.");
    if (!overwrite && platform::existsLiteral(filename))
        raiseExisting(filename);
    // The new table is written beside its file, so that it takes the file's
    // place in one step on the same disk, and nothing is left in the
    // system's temporary folder.
    platform::ReplacingFile file(platform::nativePath(library::trimBlanks(filename)));
    if (!file.openNamed(!overwrite))
        throw ErrorObject("TGLFile.Update",
                          "Failed to write the file '" + filename + "'\r\nReason: " + file.errorString());
    TGLFileRep rep;
    rep.WriteFile(file.tempPath(), m_strings, true);
    if (file.commit())
        return;
    if (file.error() == EEXIST)
        raiseExisting(filename);
    throw ErrorObject("TGLFile.Update", "Failed to write the file '" + filename + "'\r\nReason: " + file.errorString());
}
