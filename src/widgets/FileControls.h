#pragma once
// The drive list, the folder list and the file list with which the user picks a folder the
// way the game's own Windows tools do: drives of the Wine prefix ("C:",
// "Z:"), folders in Windows form ("C:\Games\BC"). The lists are read at once
// when they are pointed somewhere, so a command that sets a path can use the
// list in its next statement.

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The drive a folder lies on, in the form the drive list takes: the first
// two characters of a folder in Windows form ("C:\Games" gives "C:"), the
// prefix's drive of a native folder ("/home/x" gives "Z:" with no prefix).
QString driveOf(const QString& folder);

// Makes an editable combo box keep the text the user types. Qt's own
// editable box completes inline while the user types (typing "Sovereign"
// with "Sovereign Refit" listed leaves "Sovereign Refit" in the box), and on
// Enter or when the box loses the focus it swaps the text for an entry that
// equals it but for letter case and reports that entry as chosen. Here the
// entries beginning with the typed text (letter case ignored) show in a
// pop-up list and take the text's place only when chosen there; Enter
// chooses an entry only when the text is exactly that entry; leaving the
// box chooses nothing. For a box already made editable.
void keepTypedText(QComboBox* box);

// The drives of the Wine prefix, by letter.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The chosen drive, such as "C:"; empty when there is none.
    QString Drive() const;
    // Chooses the drive named by the first two characters in either case
    // ("c:\Games" chooses "C:"). False, and nothing changes, when there is no
    // such drive.
    bool setDrive(const QString& drive);
    // Reads the drives again, keeping the chosen one when it is still there.
    void Refresh();

signals:
    // Another drive was chosen, by the user or by setDrive.
    void Change();

private:
    bool m_filling = false;
};

// A folder list: the open folder with the folders above it, then its
// subfolders. The highlighted entry is ListIndex: -1 is the open folder,
// -2 its parent and so on up to the drive's root; 0 to ListCount() - 1 are
// the subfolders.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    // The open folder in Windows form, without a trailing "\" except at a
    // drive's root ("C:\").
    QString Path() const { return m_levels.isEmpty() ? QString() : m_levels.last(); }
    // Opens a folder given in Windows form (or as a native absolute path).
    // Letter case is taken from the disk. False, and nothing changes, when it
    // is not a folder.
    bool setPath(const QString& path);
    // Reads the open folder again; the open folder is highlighted.
    void Refresh();

    int ListIndex() const;
    void setListIndex(int index);
    // The number of subfolders.
    int ListCount() const { return int(m_subfolders.size()); }
    // The full path of an entry (see ListIndex); empty outside the list.
    QString List(int index) const;

signals:
    // Another folder was opened, by a double-click or by setPath.
    void Change();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    int rowOf(int index) const;
    // Opens the entry at ListIndex `index`.
    void openEntry(int index);

    QStringList m_levels;      // root first, the open folder last
    QStringList m_subfolders;  // full paths, in list order
};

// A file list: the files of one folder that match its pattern, sorted by name
// without regard to case; hidden files are left out. Several files can be
// selected. It is read when it is pointed at a folder, when the pattern
// changes and on Refresh, which also clears the selection. Names are shown
// as they are on disk and are never read as patterns. A new list shows
// nothing until it is pointed at a folder.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // The folder in Windows form, as the folder list gives it.
    QString Path() const { return m_path; }
    // Points the list at a folder (Windows form or a native absolute path).
    // False, and nothing changes, when it is not a folder.
    bool setPath(const QString& path);
    // Patterns separated by ";", compared without regard to case; "*.*" (the
    // default) is every file, with or without an extension.
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    void Refresh();

    int ListCount() const { return count(); }
    // The file name of an entry; empty outside the list.
    QString List(int index) const;
    bool Selected(int index) const;
    void setSelected(int index, bool selected);

private:
    void fill();

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};
