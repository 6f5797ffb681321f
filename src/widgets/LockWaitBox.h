#pragma once
// The box shown while a command waits for a lock that another program holds
// (two programs changing the game's tables at once): it says what the
// command waits for, keeps the windows painted, and its button lets the user
// stop waiting, which ends the command without a change.

#include "platform/ReplacingFile.h"

#include <QPointer>

class QProgressDialog;

class LockWaitBox : public platform::LockWait {
public:
    ~LockWaitBox() override;
    bool stillWaiting(const QString& shownFile) override;
    void finished() override;

private:
    QPointer<QProgressDialog> m_box;
};
