#include "widgets/LockWaitBox.h"

#include "widgets/Frame.h"

#include <QCoreApplication>
#include <QProgressDialog>

LockWaitBox::~LockWaitBox()
{
    finished();
}

bool LockWaitBox::stillWaiting(const QString& shownFile)
{
    if (!m_box) {
        m_box = new QProgressDialog(frame::boxParent());
        m_box->setWindowTitle(QStringLiteral("Vantrel"));
        m_box->setLabelText(QStringLiteral("Waiting for another program that is changing %1...").arg(shownFile));
        m_box->setCancelButtonText(QStringLiteral("Stop Waiting"));
        m_box->setRange(0, 0);  // no end known: the bar only shows that it waits
        m_box->setMinimumDuration(0);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        // Input to the other windows waits too: nothing else starts meanwhile.
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->show();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_box && !m_box->wasCanceled();
}

void LockWaitBox::finished()
{
    delete m_box.data();
    m_box = nullptr;
}
