#pragma once
// Writing into a file in place, where no new file may take its place (a
// folder this user may not write, or another user's file in a folder where
// only owners may rename): the file's old bytes are first kept aside in this
// user's own folder, with a record of the file they belong to, until all the
// new bytes are in. A write cut short by a kill or a power cut is undone by
// the next command of this user (any open of this layer): the old bytes go
// back whole.

#include <QByteArray>
#include <QString>

namespace platform {

// This user's own folder of the program, which no package and no other
// user writes: $XDG_DATA_HOME (else ~/.local/share) + "/Vantrel".
QString userDataFolder();
// Opens a folder (native path), making each missing level for this user
// alone; -1 with errno set.
int openOwnFolder(const QByteArray& folder);

// Where the old bytes are kept: userDataFolder() + "/Kept aside", made when
// first needed.
QString keptAsideFolder();
// Opens that folder (making it when missing); -1 with *Problem.
int openKeptAsideFolder(QString* problem);

// Puts back the old bytes of every write cut short whose writer no longer
// runs. Cheap when nothing waits: one look at the folder; within a
// RecoveryOncePerCommand, one look for the whole command.
void finishInterruptedWrites();

// While one lives (they nest), finishInterruptedWrites looks at the folder
// once, not before every file: a command that writes thousands of files
// pays for one look. Taking a lock looks again (lookAgainForInterruptedWrites),
// as a holder may have been killed while this command waited for it.
class RecoveryOncePerCommand {
public:
    RecoveryOncePerCommand();
    ~RecoveryOncePerCommand();
    RecoveryOncePerCommand(const RecoveryOncePerCommand&) = delete;
    RecoveryOncePerCommand& operator=(const RecoveryOncePerCommand&) = delete;
};
void lookAgainForInterruptedWrites();


// The old bytes of one file, while it is written in place.
class KeptAside {
public:
    KeptAside() = default;
    ~KeptAside();
    KeptAside(const KeptAside&) = delete;
    KeptAside& operator=(const KeptAside&) = delete;

    // Copies the whole of Target (open for reading) aside, on the disk
    // before this returns. False with *Problem saying why.
    bool keep(int target, QString* problem);
    // Writes the old bytes back into Target (open for writing), cut to their
    // length and on the disk; then the record goes. False with *Error; the
    // record then stays for the next command.
    bool restore(int target, int* error);
    // The write is complete: the record goes.
    void drop();
    bool holds() const { return !m_record.isEmpty(); }

private:
    int m_folder = -1;
    QByteArray m_record;
    qint64 m_offset = 0;  // where the old bytes begin in the record
    qint64 m_size = 0;
};

}  // namespace platform
