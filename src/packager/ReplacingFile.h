#pragma once
// Writing a file in blocks without ever leaving half a file behind: the bytes
// go into a new file beside the target, which takes the target's place only
// when it is complete. A failed or abandoned write leaves the target as it
// was and removes the partial file.

#include <QFile>
#include <QString>

#include <vector>

namespace packager {

enum class CopyResult { Done, ReadFailed, WriteFailed };

class ReplacingFile {
public:
    // Target: the native path of the file to create or replace.
    explicit ReplacingFile(QString target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    bool write(const char* data, qint64 size);
    // Appends Size bytes of Source from Offset, unchanged. Where the system
    // can copy between files itself the bytes never pass through this
    // process; otherwise they go through Buffer. On failure *error says why.
    CopyResult append(QFile& source, qint64 offset, qint64 size, std::vector<char>& buffer, QString* error);
    // Closes the new file and puts it in place of the target (which keeps its
    // permissions when it existed).
    bool commit();
    // Why the last step failed.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& error);

    QString m_target;
    QFile m_file;
    QString m_error;
    bool m_committed = false;
};

}  // namespace packager
