/*
 * Supplies the About box's fixed texts and its System Info command. GetKeyValue reads one registry
 * value through the platform registry layer; StartSysInfo uses it on up to two keys to find the
 * tool, maps the Windows path it gets to a native one with nativePath, and asks the installed
 * Desktop to start it, showing one plain message box on any failure.
 */
#include "shell/AboutInfo.h"

#include "core/AppHooks.h"
#include "shell/Desktop.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QtEndian>

QString AboutVersionLine()
{
    return QStringLiteral("Version: Beta %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QString AboutTitle() { return QStringLiteral("Bridge Commander - Vantrel"); }

QString AboutDescription()
{
    return QStringLiteral("This application is used to help add new ships into Bridge Commander\r\n\r\n"
                          "Design, Programming and Implementation:\r\n"
                          "The Vantrel developers\r\n");
}

QString AboutDisclaimer()
{
    return QStringLiteral(
        "Warning: this program is protected by copyright law. "
        "Copying it, or any part of it, without the permission of its makers is not allowed. "
        "Passing it on in altered form, or selling it, may lead to claims for damages.");
}

QString AboutNotice() { return QStringLiteral("Copyright \u00A9 The Vantrel developers. All rights reserved."); }

bool GetKeyValue(platform::RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    platform::RegistryHandle key;
    if (platform::regOpenKey(KeyRoot, KeyName, &key) != platform::RegSuccess) {
        KeyVal.clear();
        return false;
    }
    platform::RegistryValue value;
    const bool read = platform::regQueryValue(key, SubKeyRef, &value) == platform::RegSuccess;
    // The key is closed before the value's type is examined, so no return after a successful open
    // leaves the handle open.
    platform::regCloseKey(key);
    if (!read) {
        KeyVal.clear();
        return false;
    }
    switch (value.type) {
    case platform::RegString:
        // A stored terminating NUL would otherwise remain as the text's last character.
        KeyVal = platform::fromAnsi(value.data);
        if (KeyVal.endsWith(QChar(0)))
            KeyVal.chop(1);
        break;
    case platform::RegDword:
        // The number the four little-endian bytes hold.
        if (value.data.size() >= 4)
            KeyVal = QString::number(qFromLittleEndian<quint32>(value.data.constData()));
        break;
    default:
        break;  // other types leave KeyVal as it was
    }
    return true;
}

void StartSysInfo()
{
    const auto machine = platform::HKEY_LOCAL_MACHINE_ROOT;
    QString path;
    // First choice: the PATH value, taken as the full program path; whether a file is there is
    // checked only further down.
    bool found = GetKeyValue(machine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                             QStringLiteral("PATH"), path);
    // Only when that value is absent: the tool's folder, with the program name appended, so
    // C:\Tools becomes C:\Tools\MSINFO32.EXE.
    if (!found && GetKeyValue(machine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                              QStringLiteral("MSINFO"), path)) {
        path += QStringLiteral("\\MSINFO32.EXE");
        found = QFileInfo(platform::nativePath(path)).isFile();
    }
    const QString program = platform::nativePath(path);
    Desktop* desktop = GetDesktop();
    // A PATH value that was found but names no file does not fall back to the second key; it leads
    // to the message.
    if (found && !path.isEmpty() && QFileInfo(program).isFile() && desktop && desktop->startProgram(program))
        return;
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("System Information Is Unavailable At This Time"), QStringLiteral("Vantrel"),
                    MessageBoxes::Icon::None);
}
