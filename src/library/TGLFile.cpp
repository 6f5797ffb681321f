#include "library/TGLFile.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"
#include "library/modWin32Helpers.h"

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
    const QString temp = helper_GetTempFileName("TGL");
    try {
        TGLFileRep rep;
        rep.WriteFile(temp, m_strings, true);
        helper_CopyFile(filename, temp, overwrite);
    } catch (...) {
        try {
            helper_DeleteFile(temp);
        } catch (const ErrorObject&) {
            // The failure that matters is the one being passed on.
        }
        throw;
    }
    helper_DeleteFile(temp);
}
