#pragma once
// Sets WINEPREFIX for the length of a test (a null text unsets it) and puts
// back what was there before.

#include <QByteArray>
#include <QFile>
#include <QString>

class PrefixGuard {
public:
    explicit PrefixGuard(const QString& prefix)
        : had_(qEnvironmentVariableIsSet("WINEPREFIX")), old_(qgetenv("WINEPREFIX"))
    {
        if (prefix.isNull())
            qunsetenv("WINEPREFIX");
        else
            qputenv("WINEPREFIX", QFile::encodeName(prefix));
    }
    ~PrefixGuard()
    {
        if (had_)
            qputenv("WINEPREFIX", old_);
        else
            qunsetenv("WINEPREFIX");
    }
    PrefixGuard(const PrefixGuard&) = delete;
    PrefixGuard& operator=(const PrefixGuard&) = delete;

private:
    bool had_;
    QByteArray old_;
};
