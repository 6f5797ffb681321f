// Feeds arbitrary bytes to the TGL reader. A read may fail with an
// ErrorObject, nothing else; a table that reads must write, read back and
// write again to the same bytes.
#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One temporary folder serves the whole fuzzing run: it is created on first use, and every input
// reuses the same file names inside it.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "fuzz_tgl_read: %s\n", what);
    std::abort();
}

void checkRoundTrip(const std::shared_ptr<TGLStrings>& table)
{
    const QString first = workDir().filePath("first.tgl");
    const QString second = workDir().filePath("second.tgl");
    // Old files go first, so that a failed write cannot leave the previous input's bytes behind to
    // be compared.
    QFile::remove(first);
    QFile::remove(second);
    try {
        TGLFileRep().WriteFile(first, table, true);
    } catch (const ErrorObject&) {
        return;  // an empty table, or two names with one hash: refused, fine
    }
    std::shared_ptr<TGLStrings> back;
    try {
        back = TGLFileRep().ReadFile(first);
    } catch (const ErrorObject& e) {
        broken(qPrintable("the writer's own file does not read: " + e.description()));
    }
    if (back->Count() != table->Count())
        broken("the entry count changed");
    // Each original entry must be found by name in the reread table with equal name, data and
    // media file name; with the count check above, nothing was lost or added.
    for (const auto& entry : *table) {
        const auto again = back->Lookup(entry->Name());
        if (!again || again->Name() != entry->Name() || again->Data() != entry->Data()
            || again->MediaFilename() != entry->MediaFilename())
            broken("an entry changed");
    }
    // There is no catch here: a table whose first write succeeded and read back must write again,
    // and an ErrorObject escaping the fuzz entry ends the run as a finding.
    TGLFileRep().WriteFile(second, back, true);
    // The second file is written from the reread table, so equal bytes show that the read kept
    // everything the writer emits.
    if (fileBytes(first) != fileBytes(second))
        broken("write-read-write changed the bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An invalid folder means nothing can be written, so every input would fail for no fault of
    // the reader.
    if (!workDir().isValid())
        broken("no temporary folder");
    const QString input = workDir().filePath("input.tgl");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            broken("cannot write the input file");
    }
    std::shared_ptr<TGLStrings> table;
    try {
        // Only the read may reject an input, and a rejection returns 0 so that the fuzzer moves
        // on.
        table = TGLFileRep().ReadFile(input);
    } catch (const ErrorObject&) {
        return 0;
    }
    checkRoundTrip(table);
    return 0;
}
