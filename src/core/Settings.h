#pragma once
// The per-user settings store: application "Vantrel", section "Settings",
// every value text. What is read is what the store's file holds: a value
// that could not be saved is never read back.

#include <QList>
#include <QPair>
#include <QString>

QString GetSetting(const QString& key, const QString& defaultValue = QString());
// Stores the value; false when the store could not be written, with *Why
// (when given) naming the file and the system's reason. The store is
// replaced whole, on the disk before it takes the old one's place; a
// read-only store is refused, whoever asks.
bool SaveSetting(const QString& key, const QString& value, QString* why = nullptr);
// Stores several values in one replace of the store: all of them or none.
bool SaveSettings(const QList<QPair<QString, QString>>& values, QString* why = nullptr);
// Reads a stored switch: "0" false, other numbers true, "True"/"False" understood.
// Returns false (and leaves *value) when the text is no truth value.
bool ParseSwitch(const QString& text, bool* value);
