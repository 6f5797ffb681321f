// Feeds arbitrary bytes to the package readers (the list loader's
// readPackageList and the installer's readPackageLayout). A package is a
// downloaded file, so either may refuse it, but neither may crash, and what
// they accept must hold together: the layout's entries are the list's, and
// its blocks lie inside the file, in order, one separator line after each and
// nothing after the last.
#include "packager/PackageFormat.h"
#include "core/PathSafety.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Made once and reused for every input, so each run overwrites the same input file in one folder
// instead of making a new one.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Aborts rather than returning, so the fuzzer records the input as a crash, with the message on
// stderr.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "fuzz_package_read: %s\n", what);
    std::abort();
}

// True only when the whole separator line, CRLF on both sides, lies inside the data starting at
// At. A negative At, or a line that would run past the end, gives false.
bool separatorLineAt(const std::uint8_t* data, std::size_t size, qint64 at)
{
    static const char line[] = "\r\n===Next File===\r\n";
    const auto length = qint64(sizeof(line) - 1);
    return at >= 0 && at + length <= qint64(size) && std::memcmp(data + at, line, size_t(length)) == 0;
}

// A problem or a bad entry means a refused list, which must hold no entries. An accepted list must
// hold at least one entry, and its blocks must start within (0, size].
void checkList(const packager::PackageList& list, std::size_t size)
{
    if (list.notAPackage && list.problem.isEmpty())
        broken("not a package, but no problem given");
    if (!list.badEntry.isEmpty() && list.problem.isEmpty())
        broken("a bad entry without a problem");
    if (!list.problem.isEmpty()) {
        if (!list.entries.isEmpty())
            broken("a refused list still has entries");
        return;
    }
    if (list.entries.isEmpty())
        broken("an accepted list is empty");
    if (list.blocksStart <= 0 || list.blocksStart > qint64(size))
        broken("the blocks start outside the file");
    for (const QString& entry : list.entries) {
        if (!core::entryProblem(entry).isEmpty() || entry.size() > core::kMaxEntryLength)
            broken("an accepted entry is not a valid entry");
        // A ship definition is merged under the name it is written as.
        if (packager::isProgramFolderEntry(entry)) {
            // The name is rebuilt as the entry would be written. For example, a ship "Foo" must
            // give exactly "\ShipTGLs\Foo.TGL", so a name that needs a path or other characters
            // fails.
            const QString ship = packager::shipNameOfEntry(entry);
            const QString written = QStringLiteral("\\ShipTGLs\\") + ship + QStringLiteral(".TGL");
            if (!core::isPlainFileName(ship) || written != entry)
                broken("an accepted TGL entry is merged under another name");
        }
    }
}

// Walks the blocks in the list's order, with Next holding the offset where the following block has
// to begin.
void checkLayout(const packager::PackageLayout& layout, const packager::PackageList& list, const std::uint8_t* data,
                 std::size_t size)
{
    // A refused layout must name the same bad entry as the list. Where the list was refused too,
    // it must give the same problem and the same not-a-package flag.
    if (!layout.ok()) {
        if (!layout.blocks.isEmpty())
            broken("a refused layout still has blocks");
        if (layout.badEntry != list.badEntry)
            broken("the layout names another bad entry than the list");
        if (!list.problem.isEmpty() && (layout.problem != list.problem || layout.notAPackage != list.notAPackage))
            broken("the layout refuses the list for another reason");
        return;
    }
    if (!list.problem.isEmpty())
        broken("the layout accepts what the list refuses");
    if (layout.blocks.size() != list.entries.size())
        broken("block count differs from entry count");
    // The first block must begin exactly where the list says the blocks start.
    qint64 next = list.blocksStart;
    for (qsizetype i = 0; i < layout.blocks.size(); ++i) {
        const packager::PackageBlock& block = layout.blocks[i];
        if (block.entry != list.entries[i])
            broken("a block's entry is not the list's entry");
        if (block.offset != next)
            broken("a block does not start right after the previous separator line");
        if (block.size < 0 || block.offset + block.size > qint64(size))
            broken("a block lies outside the file");
        if (!separatorLineAt(data, size, block.offset + block.size))
            broken("a block is not followed by a separator line");
        // A block never holds the separator itself, else it would have ended there.
        const qint64 inside = packager::findSeparator(reinterpret_cast<const char*>(data) + block.offset,
                                                      block.size + 2 + packager::kSeparatorSize - 1);
        // The searched span ends one byte before the end of the separator that follows the block,
        // so that separator is not found; only one starting earlier is.
        if (inside >= 0)
            broken("a block holds a separator");
        // This skips the block, the CRLF, the separator and the closing CRLF. For example, offset
        // 100 and size 50 give 150 + 2 + kSeparatorSize + 2.
        next = block.offset + block.size + 2 + packager::kSeparatorSize + 2;
    }
    // The last separator line must end exactly at the file's end.
    if (next != qint64(size))
        broken("bytes after the last separator line were accepted");
}

}  // namespace

// Called once per input. The bytes go to a file first, because both readers take a path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!workDir().isValid())
        broken("no temporary folder");
    const QString input = workDir().filePath("input.Orvix");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            broken("cannot write the input file");
    }
    const packager::PackageList list = packager::readPackageList(input);
    checkList(list, size);
    // Progress reports must never go back, never pass their maximum, and need a maximum of at
    // least 1.
    qint64 lastValue = 0;
    const packager::PackageLayout layout =
        packager::readPackageLayout(input, QStringLiteral("fuzz"), [&](const QString&, qint64 value, qint64 max) {
            if (value < lastValue || value > max || max < 1)
                broken("progress out of order or past its maximum");
            lastValue = value;
        });
    checkLayout(layout, list, data, size);
    return 0;
}
