/*
 * Wraps platform file, registry and temp-folder calls so that a failing status code, or an empty
 * temp path, becomes an ErrorObject that names the helper and carries the system's message from
 * GetWin32ErrorText. Registry reads open a key, query one value through helper_QueryRegStringValue
 * and close the key again, closing it also when the query throws. Registry strings, temp paths and
 * message texts pass through StripNulls before they are returned.
 */
#include "library/modWin32Helpers.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"

#include <QFileDevice>
#include <QtEndian>

#include <cerrno>

QString helper_RegReadString(platform::RegistryRoot rootKey, const QString& subKey, const QString& valueName)
{
    platform::RegistryHandle key;
    long result = platform::regOpenKey(rootKey, subKey, &key);
    if (result != platform::RegSuccess)
        throw ErrorObject("helper_RegReadString",
                          "Error opening registry path '" + subKey + "'!  Error: " + GetWin32ErrorText(qint32(result)));
    QString value;
    // Closing the key before rethrowing keeps the handle from staying open when the query throws;
    // the close result is ignored on that path, so the query's own error is the one that
    // propagates.
    try {
        value = helper_QueryRegStringValue(key, valueName);
    } catch (...) {
        platform::regCloseKey(key);
        throw;
    }
    // A failed close is raised even though the value was already read, so the caller gets no value
    // in that case.
    result = platform::regCloseKey(key);
    if (result != platform::RegSuccess)
        throw ErrorObject("helper_RegReadString",
                          "Error closing registry path '" + subKey + "'!  Error: " + GetWin32ErrorText(qint32(result)));
    return value;
}

QString helper_QueryRegStringValue(const platform::RegistryHandle& key, const QString& valueName)
{
    platform::RegistryValue value;
    // A value that cannot be read (it does not exist, among others) is no
    // failure: it reads as the empty text.
    if (platform::regQueryValue(key, valueName, &value) != platform::RegSuccess)
        return QString();
    switch (value.type) {
    case platform::RegString:
        return StripNulls(platform::fromAnsi(value.data));
    case platform::RegBinary: {
        // Only the first two bytes count, as a signed 16-bit little-endian
        // number; a shorter value is padded with zeros.
        uchar bytes[2] = {0, 0};
        // Example: the bytes 0xFE 0xFF read as -2, and a single byte 0x05 reads as 5.
        for (int i = 0; i < 2 && i < value.data.size(); ++i)
            bytes[i] = uchar(value.data[i]);
        return QString::number(qFromLittleEndian<qint16>(bytes));
    }
    default:
        return QString();
    }
}

void helper_DeleteFile(const QString& filename)
{
    const int code = platform::deleteFile(filename);
    if (code != 0)
        throw ErrorObject("helper_DeleteFile",
                          "Failed to delete the file '" + filename + "'\r\nReason: " + GetWin32ErrorText(code));
}

void helper_CopyFile(const QString& destination, const QString& source, bool overwrite)
{
    const int code = platform::copyFile(source, destination, !overwrite);
    if (code != 0)
        throw ErrorObject("helper_CopyFile", "Failed to copy file '" + source + "' to '" + destination
                                                 + "'\r\nReason: " + GetWin32ErrorText(code));
}

bool helper_FileExists(const QString& filename)
{
    return platform::exists(filename);
}

QString StripNulls(const QString& text)
{
    const QString trimmed = library::trimBlanks(text);
    // Only the first NUL counts: it and everything after it are dropped.
    const qsizetype nul = trimmed.indexOf(QChar(0));
    return nul < 0 ? trimmed : trimmed.left(nul);
}

QString GetWin32ErrorText(std::optional<qint32> errorCode)
{
    // With no code given, the platform's last error is read here, so this must run before another
    // system call can replace it.
    const int code = errorCode ? *errorCode : platform::lastError();
    QString text = library::trimBlanks(platform::errorText(code));
    // An empty message is replaced with a fixed text, so an error description never ends blank.
    if (text.isEmpty())
        text = QStringLiteral("Unknown Win32 Error.");
    return StripNulls(text);
}

QString helper_GetTempPath()
{
    const QString path = platform::tempPath();
    if (path.isEmpty())
        throw ErrorObject("helper_GetTempPath", GetWin32ErrorText());
    return StripNulls(path);
}

QString helper_GetTempFileName(const QString& prefix)
{
    // Called for its check alone: an unavailable temp folder throws here before any file is
    // created, and the returned path is not used.
    helper_GetTempPath();
    QString path;
    const int code = platform::createTempFile(prefix, &path);
    if (code != 0)
        throw ErrorObject("helper_GetTempFileName", GetWin32ErrorText(code));
    return StripNulls(path);
}

qint32 helper_SetFilePointer(QFileDevice& handle, qint32 distance, qint32 moveMethod)
{
    qint64 base = 0;
    switch (moveMethod) {
    case 0:
        break;
    case 1:
        base = handle.pos();
        break;
    case 2:
        base = handle.size();
        break;
    default:
        throw ErrorObject("helper_SetFilePointer", GetWin32ErrorText(EINVAL));
    }
    // Example: size 100, distance -10 and method 2 give target 90; distance -110 gives -10, which
    // is rejected before any seek.
    const qint64 target = base + distance;
    if (target < 0)
        throw ErrorObject("helper_SetFilePointer", GetWin32ErrorText(EINVAL));
    if (!handle.seek(target))
        throw ErrorObject("helper_SetFilePointer", handle.errorString());
    return qint32(target);
}
