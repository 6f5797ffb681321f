#include "packager/PackageFormat.h"

#include "core/LIB_Vantrel.h"
#include "core/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/RootFolders.h"
#include "platform/ShortDate.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace packager {
namespace {

constexpr qsizetype kBoxWidth = 87;
// A header is a few hundred bytes; anything without its end in this much is
// not a package.
constexpr qint64 kHeaderLimit = 64 * 1024;
// Tens of thousands of entries fit; a list longer than this is damage.
constexpr qsizetype kListLimit = 16 * 1024 * 1024;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QByteArray boxLine(const QByteArray& text)
{
    QByteArray line = text;
    line.append(kBoxWidth - 1 - text.size(), ' ');
    return line + '#' + kCrLf;
}

bool isBoxEdge(const QByteArray& bytes, qsizetype from)
{
    if (from < 0 || from + kBoxWidth > bytes.size())
        return false;
    for (qsizetype i = 0; i < kBoxWidth; ++i)
        if (bytes[from + i] != '#')
            return false;
    return true;
}

}  // namespace

QByteArray packageHeader(const QString& date)
{
    const QByteArray edge = QByteArray(kBoxWidth, '#') + kCrLf;
    return edge + boxLine("#  Bridge Commander Vantrel") + boxLine("#  Created by Vantrel BETA v4.4")
           + "#  Date: " + platform::toAnsi(date) + QByteArray(68, ' ') + '#' + kCrLf + edge + kCrLf;
}

QString packageDateText()
{
    // On one line: the readers find the list after the header's first empty line.
    return platform::shortDateText();
}

bool isProgramFolderEntry(const QString& entry)
{
    return entry.endsWith(u"TGL");
}

QString entryBase(const QString& entry)
{
    return isProgramFolderEntry(entry) ? ProgramFolder() : LIB().GamePath;
}

QString entryFileName(const QString& entry)
{
    return entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString shipNameOfEntry(const QString& entry)
{
    QString name = entry;
    name.remove(QStringLiteral("\\ShipTGLs\\"));
    name.remove(QStringLiteral(".TGL"));
    name.remove(QLatin1Char('\\'));
    return name;
}

QString orvixPath(const QString& packageName)
{
    return ProgramFolder() + QStringLiteral("\\Orvixs\\") + packageName + QStringLiteral(".Orvix");
}

qint64 findSeparator(const char* data, qint64 size, qint64 from)
{
    from = std::max<qint64>(from, 0);
    if (size - from < kSeparatorSize)
        return -1;
#ifdef __GLIBC__
    // glibc's memmem stays fast on any data: models, textures and text alike.
    const void* at = ::memmem(data + from, size_t(size - from), kSeparator, size_t(kSeparatorSize));
    return at ? static_cast<const char*>(at) - data : -1;
#else
    const std::string_view bytes(data + from, size_t(size - from));
    const size_t at = bytes.find(std::string_view(kSeparator, size_t(kSeparatorSize)));
    return at == std::string_view::npos ? -1 : from + qint64(at);
#endif
}

PackageList readPackageList(const QString& nativePath)
{
    PackageList list;
    QFile file;
    QString problem;
    if (!platform::openFile(file, nativePath, QIODevice::ReadOnly, &problem)) {
        list.problem = QStringLiteral("it cannot be read (%1)").arg(problem);
        return list;
    }

    // Header box: its first line, and its last line right before the first
    // empty line.
    const QByteArray head = file.read(kHeaderLimit);
    const qsizetype blank = head.indexOf("\r\n\r\n");
    const qsizetype lastLine = blank - kBoxWidth;
    if (!isBoxEdge(head, 0) || head.mid(kBoxWidth, 2) != kCrLf || lastLine <= kBoxWidth
        || head.mid(lastLine - 2, 2) != kCrLf || !isBoxEdge(head, lastLine)) {
        list.notAPackage = true;
        list.problem = QStringLiteral("it is not an Orvix File");
        return list;
    }

    // The list runs to the first ";" after the header.
    QByteArray text = head.mid(blank + 4);
    qsizetype end = text.indexOf(';');
    while (end < 0 && text.size() <= kListLimit) {
        const qsizetype searched = text.size();
        const QByteArray more = file.read(kHeaderLimit);
        if (more.isEmpty())
            break;
        text += more;
        end = text.indexOf(';', searched);
    }
    if (end < 0) {
        list.problem = QStringLiteral("its list of files is not closed by \";\"");
        return list;
    }
    while (text.size() < end + 3) {
        const QByteArray more = file.read(2);
        if (more.isEmpty())
            break;
        text += more;
    }
    if (text.mid(end + 1, 2) != kCrLf) {
        list.problem = QStringLiteral("its list of files is not closed by \";\"");
        return list;
    }
    if (end == 0) {
        list.problem = QStringLiteral("its list of files is empty");
        return list;
    }
    if (!text.left(end).endsWith(kCrLf)) {
        list.problem = QStringLiteral("the last line of its list of files is not ended");
        return list;
    }
    list.blocksStart = blank + 4 + end + 3;
    // One entry a line: the list is made once at its size (a package of a
    // hundred thousand entries would otherwise hold spare room in the peak).
    list.entries.reserve(QByteArrayView(text.constData(), end).count(kCrLf));

    for (qsizetype from = 0; from < end;) {
        // The line ends at the next CR LF (the list's last line ends before ";").
        qsizetype lineEnd = from;
        for (;;) {
            const auto* cr = static_cast<const char*>(std::memchr(text.constData() + lineEnd, '\r', size_t(end - lineEnd)));
            lineEnd = cr ? cr - text.constData() : -1;
            if (lineEnd < 0 || text[lineEnd + 1] == '\n')
                break;
            ++lineEnd;
        }
        const QString entry = platform::fromAnsi(text.constData() + from, lineEnd - from);
        core::EntryCheck check =
            core::entryCheck(entry, list.entries.isEmpty() ? QString() : list.entries.constLast());
        if (!check.ok()) {
            list.problem = std::move(check.problem);
            list.badRule = check.rule;
            list.badEntry = entry;
            list.entries.clear();
            return list;
        }
        list.entries.append(entry);
        from = lineEnd + 2;
    }
    return list;
}

PackageLayout readPackageLayout(const QString& nativePath, const QString& progressLabel, const ProgressFn& progress)
{
    PackageLayout layout;
    const PackageList list = readPackageList(nativePath);
    if (!list.problem.isEmpty()) {
        layout.notAPackage = list.notAPackage;
        layout.problem = list.problem;
        layout.badEntry = list.badEntry;
        layout.badRule = list.badRule;
        return layout;
    }

    QFile file;
    QString problem;
    if (!platform::openFile(file, nativePath, QIODevice::ReadOnly, &problem) || !file.seek(list.blocksStart)) {
        layout.problem = QStringLiteral("it cannot be read (%1)").arg(file.isOpen() ? file.errorString() : problem);
        return layout;
    }
    const qint64 fileSize = file.size();
    const qsizetype count = list.entries.size();
    layout.blocks.reserve(count);
    auto fail = [&](const QString& problem) {
        layout.blocks.clear();
        layout.problem = problem;
        return layout;
    };

    // The buffer holds the package's bytes [bufStart, bufStart + bufLen): a
    // few bytes kept from the last read (so that a separator split across two
    // reads is found, with the line end before it) and the new block.
    std::vector<char> buf(static_cast<size_t>(kStreamBlock) + 64);
    qint64 bufStart = list.blocksStart;
    qint64 bufLen = 0;
    qint64 blockStart = list.blocksStart;  // where the current entry's bytes begin
    qint64 searchFrom = blockStart;        // first separator position not yet looked at
    qint64 readSoFar = list.blocksStart;
    if (progress)
        progress(progressLabel, 1, std::max<qint64>(fileSize, 1));

    for (bool atEnd = false; !atEnd;) {
        const qint64 n = file.read(buf.data() + bufLen, kStreamBlock);
        if (n < 0)
            return fail(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
        atEnd = n == 0;
        bufLen += n;
        readSoFar += n;
        if (progress && n > 0)
            progress(progressLabel, std::max<qint64>(readSoFar, 1), std::max<qint64>(fileSize, 1));

        for (;;) {
            const qint64 at = findSeparator(buf.data(), bufLen, searchFrom - bufStart);
            if (at < 0) {
                searchFrom = std::max(searchFrom, bufStart + bufLen - (kSeparatorSize - 1));
                break;
            }
            const qint64 sep = bufStart + at;
            if (at + kSeparatorSize + 2 > bufLen && !atEnd) {
                searchFrom = sep;  // its line end is in the next read
                break;
            }
            const qsizetype index = layout.blocks.size();
            if (index == count)
                return fail(QStringLiteral("it holds more files than its list names"));
            auto lineEndAt = [&](qint64 i) { return buf[size_t(i)] == '\r' && buf[size_t(i + 1)] == '\n'; };
            const bool endedBefore = sep - 2 >= blockStart && at >= 2 && lineEndAt(at - 2);
            const bool endedAfter = at + kSeparatorSize + 2 <= bufLen && lineEndAt(at + kSeparatorSize);
            if (!endedBefore || !endedAfter)
                return fail(QStringLiteral("the file for %1 is not followed by a proper separator line")
                                .arg(list.entries[index]));
            layout.blocks.append(PackageBlock{list.entries[index], blockStart, sep - 2 - blockStart});
            blockStart = sep + kSeparatorSize + 2;
            searchFrom = blockStart;
        }

        // Keep what the next search needs: two bytes before the first
        // position still to be searched.
        const qint64 keepFrom = std::max(bufStart, std::min(searchFrom, bufStart + bufLen) - 2);
        const qint64 keep = bufStart + bufLen - keepFrom;
        std::memmove(buf.data(), buf.data() + (keepFrom - bufStart), size_t(keep));
        bufStart = keepFrom;
        bufLen = keep;
    }

    const qsizetype found = layout.blocks.size();
    if (found < count)
        return fail(QStringLiteral("it ends before the end of the file for %1").arg(list.entries[found]));
    if (blockStart != fileSize)
        return fail(QStringLiteral("it holds more data after the file for %1").arg(list.entries[count - 1]));
    return layout;
}

}  // namespace packager
