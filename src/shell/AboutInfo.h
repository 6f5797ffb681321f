#pragma once
// What the About box says, and its System Info command, which starts the
// system information tool of the game's Wine prefix when it has one.

#include "platform/Registry.h"

#include <QString>

// The program's version number: 4.04.0001.
inline constexpr int VersionMajor = 4;
inline constexpr int VersionMinor = 4;
inline constexpr int VersionRevision = 1;

// "Version: Beta 4.4.1".
QString AboutVersionLine();
QString AboutTitle();
QString AboutDescription();
QString AboutDisclaimer();
QString AboutNotice();

// Reads one registry value into KeyVal: text as it is, a 32-bit number in
// decimal. False (and KeyVal empty) when the key or the value cannot be read.
bool GetKeyValue(platform::RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

// Finds the system information tool through the registry and starts it; where
// it cannot be found or started, says "System Information Is Unavailable At
// This Time" in a plain message box.
void StartSysInfo();
