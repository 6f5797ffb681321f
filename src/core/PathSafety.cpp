#include "core/PathSafety.h"

#include "platform/BeneathRoot.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>

namespace core {
namespace {

const QString kShipTGLs = QStringLiteral("\\ShipTGLs\\");
const QString kTglExtension = QStringLiteral(".TGL");

// The device check of a stem of 3 or 4 characters not all in ASCII, with
// the system's upper case.
bool isDeviceNameBeyondAscii(QStringView stem)
{
    const QString upper = stem.toString().toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    if (stem.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT"))) {
        const QChar d = upper[3];
        return (d >= u'1' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
    }
    return false;
}

bool isDeviceName(QStringView name)
{
    // Windows opens the device whatever follows the first dot, and ignores
    // blanks before it.
    qsizetype stem = 0;
    while (stem < name.size() && name[stem] != u'.')
        ++stem;
    while (stem > 0 && name[stem - 1] == u' ')
        --stem;
    if (stem != 3 && stem != 4)
        return false;
    // Nearly every name of that length is in ASCII: compared in place.
    char16_t upper[4];
    for (qsizetype i = 0; i < stem; ++i) {
        const char16_t u = name[i].unicode();
        if (u >= 0x80)
            return isDeviceNameBeyondAscii(name.left(stem));
        upper[i] = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
    const std::u16string_view head(upper, 3);
    if (stem == 3)
        return head == u"CON" || head == u"PRN" || head == u"AUX" || head == u"NUL";
    return (head == u"COM" || head == u"LPT") && upper[3] >= u'1' && upper[3] <= u'9';
}

// The names the program gives its own files beside the files they serve:
// ".vantrel-" and anything (temporary files, kept-aside records), and "." +
// a file's name + ".lock", ".new", ".old", ".journal" or ".undo" (the lock
// files, the TGL tables' new and old copies, the record of their change and
// its undo). Letter case aside, as the game folder's names are matched.
bool isBookkeepingName(QStringView name)
{
    if (name.size() < 2 || name[0] != u'.')
        return false;
    if (name.startsWith(u".vantrel-", Qt::CaseInsensitive))
        return true;
    for (const QStringView suffix : {QStringView(u".lock"), QStringView(u".new"), QStringView(u".old"),
                                     QStringView(u".journal"), QStringView(u".undo")})
        if (name.size() > suffix.size() + 1 && name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return false;
}

// Checks one name of a path. Entry: the name is part of a package entry,
// where the names of the program's own files are refused too.
EntryCheck componentCheck(QStringView name, bool entry)
{
    // EntryRule::EmptyName: "\\" or a trailing "\" would name the folder, or
    // (on Windows) collapse into another path.
    if (name.isEmpty())
        return {EntryRule::EmptyName, QStringLiteral("it holds an empty name")};
    // EntryRule::DotName: "." and ".." lead to this folder or the one above.
    if ((name.size() == 1 && name[0] == u'.') || (name.size() == 2 && name[0] == u'.' && name[1] == u'.'))
        return {EntryRule::DotName, QStringLiteral("it holds \"%1\"").arg(name)};
    // The characters a name may not hold, below 128 (every other one may).
    static constexpr auto kRefused = [] {
        std::array<bool, 128> refused{};
        for (int u = 0; u < 0x20; ++u)
            refused[size_t(u)] = true;
        for (char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|', '\x7F'})
            refused[size_t(c)] = true;
        return refused;
    }();
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || !kRefused[u])
            continue;
        // EntryRule::ControlCharacter: a line end would split a package's list.
        if (u < 0x20 || u == 0x7F)
            return {EntryRule::ControlCharacter, QStringLiteral("it holds a control character")};
        // EntryRule::ReservedCharacter: Windows refuses them in a name, and
        // "/" would split the name into folders on Linux.
        return {EntryRule::ReservedCharacter, QStringLiteral("it holds the character \"%1\"").arg(c)};
    }
    // EntryRule::TrailingDotOrBlank: Windows drops them, so the name would
    // mean another file there.
    if (name.back() == u'.' || name.back() == u' ')
        return {EntryRule::TrailingDotOrBlank, QStringLiteral("a name in it ends with a dot or a blank")};
    // EntryRule::DeviceName: Windows opens the device, whatever the folder.
    if (isDeviceName(name))
        return {EntryRule::DeviceName, QStringLiteral("it names the device \"%1\"").arg(name)};
    // EntryRule::BookkeepingName: a package that put such a file in place
    // would have later commands take it for the program's own (a change of
    // the TGL tables finished from it, a lock no longer held).
    if (entry && isBookkeepingName(name))
        return {EntryRule::BookkeepingName,
                QStringLiteral("it holds \"%1\", a name Vantrel keeps for its own files").arg(name)};
    return {};
}

// Checks "\a\b\c" name by name; the leading "\" is checked by the caller.
EntryCheck componentsCheck(QStringView rest, bool entry)
{
    for (qsizetype from = 0;;) {
        qsizetype to = from;
        while (to < rest.size() && rest[to] != u'\\')
            ++to;
        EntryCheck check = componentCheck(rest.sliced(from, to - from), entry);
        if (!check.ok() || to == rest.size())
            return check;
        from = to + 1;
    }
}

EntryCheck leadCheck(const QString& path)
{
    // EntryRule::Length: no Windows path is longer, and an unbounded one
    // would only make every check slow.
    if (path.size() > kMaxEntryLength)
        return {EntryRule::Length, QStringLiteral("it is longer than %1 characters").arg(kMaxEntryLength)};
    // EntryRule::LeadingBackslash: without it the text is no path below
    // the folder (a drive, a relative name).
    if (!path.startsWith(QLatin1Char('\\')))
        return {EntryRule::LeadingBackslash, QStringLiteral("it does not begin with \"\\\"")};
    // EntryRule::NetworkPath: "\\server\share" leaves the machine.
    if (path.startsWith(QStringLiteral("\\\\")))
        return {EntryRule::NetworkPath, QStringLiteral("it names a network path")};
    // EntryRule::CodePage: the package is written in the 8-bit code page,
    // which holds every ASCII character.
    const bool ascii = std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && !platform::ansiCanHold(path))
        return {EntryRule::CodePage, QStringLiteral("it holds a character that the Windows code page cannot hold")};
    return {};
}

}  // namespace

QString plainFileNameProblem(const QString& name)
{
    return componentCheck(name, false).problem;
}

QString entryProblem(const QString& entry)
{
    return entryCheck(entry).problem;
}

EntryCheck entryCheck(const QString& entry, const QString& validBefore)
{
    EntryCheck check = leadCheck(entry);
    if (check.ok()) {
        // The folders it shares with the valid entry before it are valid.
        const QChar* a = entry.constData();
        const QChar* b = validBefore.constData();
        const qsizetype common = std::min(entry.size(), validBefore.size());
        qsizetype from = 1;
        for (qsizetype i = 1; i < common && a[i] == b[i]; ++i)
            if (a[i] == u'\\')
                from = i + 1;
        check = componentsCheck(QStringView(entry).mid(from), true);
    }
    if (!check.ok())
        return check;
    // EntryRule::ShipDefinition: a program-folder entry may only carry a
    // ship TGL definition: anything else there (the species list, the
    // program's own files) is not a package's to replace.
    if (entry.endsWith(u"TGL")) {
        // The merge takes the ship name by removing every ".TGL", so a name
        // holding one more (or "." before it) would merge another file than
        // the one written, or none.
        const QString ship = entry.mid(kShipTGLs.size(), entry.size() - kShipTGLs.size() - kTglExtension.size());
        const bool shape = entry.startsWith(kShipTGLs) && entry.endsWith(kTglExtension)
                           && entry.size() > kShipTGLs.size() + kTglExtension.size()
                           && !ship.contains(kTglExtension) && componentCheck(ship, false).ok();
        if (!shape)
            return {EntryRule::ShipDefinition,
                    QStringLiteral("a TGL entry must be \\ShipTGLs\\ followed by one file name and .TGL")};
    }
    return {};
}

QString folderProblem(const QString& folder)
{
    const EntryCheck lead = leadCheck(folder);
    if (!lead.ok())
        return lead.problem;
    QStringView rest = QStringView(folder).mid(1);
    if (rest.endsWith(QLatin1Char('\\')))
        rest.chop(1);
    return rest.isEmpty() ? QString() : componentsCheck(rest, false).problem;
}

ConfinedPath resolveConfined(const QString& base, const QString& entry)
{
    const QByteArray realBase = platform::realPath(QFile::encodeName(platform::nativePath(base)));
    if (realBase.isEmpty())
        return {QString(), QStringLiteral("the folder %1 does not exist").arg(base)};
    // Everything below the deepest part that exists is created by us as
    // plain folders and files.
    QByteArray resolved;
    platform::Beneath why;
    if (platform::resolveBeneath(realBase, QFile::encodeName(platform::nativePath(base + entry)), &resolved, &why))
        return {QFile::decodeName(resolved), QString()};
    switch (why) {
    case platform::Beneath::LeadsOut:
        return {QString(), QStringLiteral("it leads out of %1 through a link").arg(base)};
    case platform::Beneath::BrokenLink:
        return {QString(), QStringLiteral("it leads through a broken link")};
    default:
        return {QString(), QStringLiteral("it leads out of %1").arg(base)};
    }
}

}  // namespace core
