/*
 * Qt list boxes that work in Windows-form paths ("C:\Games\Ship") and reach the disk through
 * platform's native paths. resolveFolder is the shared step: it turns a Windows or absolute native
 * path into an upper-case drive and cleaned components, rejects anything that is not an existing
 * folder, and takes the components' spelling from the disk. DirListBox keeps the chain of levels
 * from the root to the open folder, shown first, and lists that folder's subfolders after them.
 * FileListBox lists the files of one folder that match its semicolon-separated patterns.
 * keepTypedText changes how an editable combo box answers Enter.
 */
#include "widgets/FileControls.h"

#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <optional>

namespace {

// Item data holding a folder's depth; IndentDelegate multiplies it by kIndentPixels, so depth 2 is
// drawn 24 pixels in.
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 12;

bool isDriveSpec(const QString& path)
{
    // Needs at least two characters, a colon second and an ASCII letter first: "c:" and "C:\x"
    // pass, "1:" and a non-ASCII letter before the colon fail.
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].unicode() < 128 && path[0].isLetter();
}

// The drive a native folder lies on, in the prefix's terms ("z:" for "/").
QString driveOfNative(const QString& native)
{
    // Returns the drive upper-cased, e.g. "C:", or empty when the Windows form has no drive
    // letter.
    const QString windows = platform::windowsPath(native);
    return isDriveSpec(windows) ? windows.left(2).toUpper() : QString();
}

struct WinFolder {
    QString drive;      // "c:"
    QStringList parts;  // the components below the root, spelt as on disk
    QString native;
};

// Reads a folder given in Windows or native form; nothing when it is not a
// folder or lies on no drive.
std::optional<WinFolder> resolveFolder(QString path)
{
    // An absolute native path is cleaned and converted first; a relative native path then fails
    // the drive test and resolves to nothing.
    if (path.startsWith(QLatin1Char('/')))
        path = platform::windowsPath(QDir::cleanPath(path));
    if (!isDriveSpec(path))
        return std::nullopt;
    WinFolder folder;
    folder.drive = path.left(2).toUpper();
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Example: "c:\Games\.\x\..\Ship" gives drive "C:" and parts Games, Ship; a ".." at the root
    // is dropped rather than climbing past it.
    for (const QString& part : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!folder.parts.isEmpty())
                folder.parts.removeLast();
            continue;
        }
        folder.parts.append(part);
    }
    // With no parts this is just the drive's root, "C:\".
    folder.native = platform::nativePath(folder.drive + QLatin1Char('\\') + folder.parts.join(QLatin1Char('\\')));
    if (!QFileInfo(folder.native).isDir())
        return std::nullopt;
    // The spelling on disk, as the lookup found it.
    const QString root = platform::nativePath(folder.drive + QLatin1Char('\\'));
    // An empty relative path reads back as "."; one starting with ".." means the folder did not
    // resolve below this root, and the parsed parts are kept as they are.
    const QString relative = QDir(root).relativeFilePath(folder.native);
    if (relative == QLatin1String("."))
        folder.parts.clear();
    else if (!relative.startsWith(QLatin1String("..")))
        folder.parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return folder;
}

// Indents each folder by its level under the drive's root.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves, so the icon and text start after the indent and the right edge
        // stays put.
        indented.rect.adjust(index.data(kIndentRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint grows by the same indent, so indented text is not clipped when the list sizes
        // its items.
        size.rwidth() += index.data(kIndentRole).toInt() * kIndentPixels;
        return size;
    }
};

}  // namespace

// The box must be editable and have a completer; without them debug builds assert and release
// builds change nothing.
void keepTypedText(QComboBox* box)
{
    QLineEdit* edit = box->lineEdit();
    Q_ASSERT(edit && box->completer());
    if (!edit || !box->completer())
        return;
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The box's own handling of Enter and of the end of an edit looks for an
    // entry ignoring letter case and puts it in the typed text's place.
    const bool enter = QObject::disconnect(edit, SIGNAL(returnPressed()), box, SLOT(_q_returnPressed()));
    // The combo box's own slots are named by string; the assert checks that both connections
    // existed and were removed.
    const bool finished = QObject::disconnect(edit, SIGNAL(editingFinished()), box, SLOT(_q_editingFinished()));
    Q_ASSERT(enter && finished);
    Q_UNUSED(enter);
    Q_UNUSED(finished);
    // Only an exact, case-sensitive match chooses an entry; any other text stays as typed with no
    // entry chosen. Both activation signals are emitted, so listeners act as if the entry had been
    // picked from the list.
    QObject::connect(edit, &QLineEdit::returnPressed, box, [box] {
        const int index = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            return;
        box->setCurrentIndex(index);
        emit box->activated(index);
        emit box->textActivated(box->itemText(index));
    });
}

// Returns the first two characters of the Windows form, e.g. "c:" for "c:\Games", without checking
// that they name a drive.
QString driveOf(const QString& folder)
{
    if (folder.startsWith(QLatin1Char('/')))
        return platform::windowsPath(QDir::cleanPath(folder)).left(2);
    return folder.left(2);
}

// ---------------------------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    Refresh();
    // m_filling keeps Refresh's clear and refill from being reported as a user's change of drive.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            emit Change();
    });
}

QString DriveListBox::Drive() const { return currentText(); }

bool DriveListBox::setDrive(const QString& drive)
{
    if (!isDriveSpec(drive))
        return false;
    const int index = findText(drive.left(2).toUpper(), Qt::MatchExactly);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void DriveListBox::Refresh()
{
    // The drive shown survives the refill; on the first fill it is empty, so the working folder's
    // drive is looked for instead.
    const QString keep = Drive();
    m_filling = true;
    clear();
    for (const platform::Drive& drive : platform::wineDrives()) {
        addItem(drive.letter.toUpper());
        setItemData(count() - 1, drive.target, Qt::ToolTipRole);
    }
    // Like a new drive list, start on the drive of the working folder.
    int index = findText(keep.isEmpty() ? driveOfNative(QDir::currentPath()) : keep, Qt::MatchExactly);
    // An unknown drive falls back to the first entry; with no drives at all the index stays -1.
    if (index < 0 && count() > 0)
        index = 0;
    setCurrentIndex(index);
    m_filling = false;
}

// ---------------------------------------------------------------------------

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    // A new folder list opens the working folder.
    setPath(QDir::currentPath());
}

bool DirListBox::setPath(const QString& path)
{
    const std::optional<WinFolder> folder = resolveFolder(path);
    if (!folder)
        return false;
    const QString before = Path();
    // Example: "c:\Games\Ship" gives levels "C:\", "C:\Games", "C:\Games\Ship"; the root already
    // ends in a backslash, so no separator is doubled.
    m_levels.clear();
    QString level = folder->drive + QLatin1Char('\\');
    m_levels.append(level);
    for (const QString& part : folder->parts) {
        level = (level.endsWith(QLatin1Char('\\')) ? level : level + QLatin1Char('\\')) + part;
        m_levels.append(level);
    }
    fill();
    // Change is emitted only when the open folder differs from before, so setting the same folder
    // again is silent.
    if (Path() != before)
        emit Change();
    return true;
}

void DirListBox::Refresh() { fill(); }

void DirListBox::fill()
{
    const QString open = Path();
    // The root already ends in a backslash; this keeps subfolder paths from holding two in a row.
    const QString prefix = open.endsWith(QLatin1Char('\\')) ? open : open + QLatin1Char('\\');
    m_subfolders.clear();
    // Names are taken as they are; none is read as a pattern.
    const QStringList names = QDir(platform::nativePath(open))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        m_subfolders.append(prefix + name);

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < m_levels.size(); ++i) {
        // The root shows its whole path, each deeper level only its last component.
        const QString text = i == 0 ? m_levels[i] : m_levels[i].section(QLatin1Char('\\'), -1);
        auto* item = new QListWidgetItem(openIcon, text, this);
        item->setData(kIndentRole, i);
        item->setToolTip(m_levels[i]);
    }
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(closedIcon, name, this);
        // Subfolders sit one step deeper than the open folder, whose depth is m_levels.size() - 1.
        item->setData(kIndentRole, int(m_levels.size()));
        // A long name is cut at the list's edge; the tooltip holds it whole.
        item->setToolTip(prefix + name);
    }
    // The open folder, the last level row, starts out current.
    setCurrentRow(int(m_levels.size()) - 1);
}

// Levels take the first rows, so subfolder index 0 is row m_levels.size().
int DirListBox::rowOf(int index) const { return int(m_levels.size()) + index; }

void DirListBox::openEntry(int index)
{
    const QString path = List(index);
    if (!path.isEmpty())
        setPath(path);
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // A level row gives a negative index, which List maps back to that level, so double-clicking a
    // parent opens it. Example: with three levels, row 0 is index -3, the root.
    openEntry(index.row() - int(m_levels.size()));
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        openEntry(ListIndex());
        return;
    }
    QListWidget::keyPressEvent(event);
}

int DirListBox::ListIndex() const
{
    const int row = currentRow();
    if (row < 0)
        return -1;
    // Negative while a level row is current, as with double-clicks.
    return row - int(m_levels.size());
}

void DirListBox::setListIndex(int index)
{
    const int row = rowOf(index);
    if (row >= 0 && row < count())
        setCurrentRow(row);
}

QString DirListBox::List(int index) const
{
    if (index < 0) {
        // Counts back from the open folder: -1 is the open folder itself and -m_levels.size() is
        // the root; anything further back is empty.
        const qsizetype level = m_levels.size() + index;
        return level >= 0 ? m_levels[level] : QString();
    }
    // An index past the subfolders gives an empty path, which openEntry ignores.
    return index < m_subfolders.size() ? m_subfolders[index] : QString();
}

// ---------------------------------------------------------------------------

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    // Several files can be chosen at once; Selected reports each row separately.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

bool FileListBox::setPath(const QString& path)
{
    const std::optional<WinFolder> folder = resolveFolder(path);
    if (!folder)
        return false;
    // Kept in Windows form; a drive's root is stored as "C:\".
    QString windows = folder->drive + QLatin1Char('\\') + folder->parts.join(QLatin1Char('\\'));
    m_path = windows;
    fill();
    return true;
}

void FileListBox::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    fill();
}

void FileListBox::Refresh() { fill(); }

void FileListBox::fill()
{
    clear();
    // Until a folder has been set the list stays empty.
    if (m_path.isEmpty())
        return;
    QStringList filters;
    // Example: "*.TGL; *.*" gives the filters "*.TGL" and "*". With no filters at all, QDir::match
    // matches nothing and no file is listed.
    for (const QString& part : m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // On Windows "*.*" also matches names without a dot.
        filters << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    // Listed beneath the program or game folder that holds it; compared
    // without regard to case, as the patterns of Windows are.
    QStringList names;
    for (const QString& name : platform::listFolder(m_path, platform::Listed::Files))
        if (QDir::match(filters, name))
            names << name;
    addItems(names);
}

QString FileListBox::List(int index) const
{
    // item() gives null for a row outside the list, which is returned as an empty name.
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

bool FileListBox::Selected(int index) const
{
    const QListWidgetItem* entry = item(index);
    // A row outside the list counts as not selected.
    return entry && entry->isSelected();
}

void FileListBox::setSelected(int index, bool selected)
{
    // A row outside the list is ignored.
    if (QListWidgetItem* entry = item(index))
        entry->setSelected(selected);
}
