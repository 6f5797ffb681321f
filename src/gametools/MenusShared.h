#pragma once
// What the three parts of the Menus commands share (MenusSpecies.cpp,
// MenusTree.cpp, MenusPluginSwitches.cpp): the message kinds and the lock
// of the plugin folder. Internal to them.

#include "core/PluginFolderLock.h"

#include <QString>

namespace gametools::menus {

inline const QString kInformation = QStringLiteral("Information");
inline const QString kWarning = QStringLiteral("Warning");
inline const QString kCritical = QStringLiteral("Critical");
inline const QString kQuestion = QStringLiteral("Question");
inline const QString kCrLf = QStringLiteral("\r\n");

// True when the plugin folder is held; else says why nothing was changed.
bool pluginsHeld(const core::PluginFolderLock& lock, const QString& what);

}  // namespace gametools::menus
