#pragma once
// The per-user settings store: application "Vantrel", section "Settings",
// every value text.

#include <QString>

QString GetSetting(const QString& key, const QString& defaultValue = QString());
// Stores the value; false when the store could not be written, with *Why
// (when given) saying which file and why.
bool SaveSetting(const QString& key, const QString& value, QString* why = nullptr);
// Reads a stored switch: "0" false, other numbers true, "True"/"False" understood.
// Returns false (and leaves *value) when the text is no truth value.
bool ParseSwitch(const QString& text, bool* value);
