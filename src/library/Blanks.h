#pragma once
// "Blank" in the file-access layer means the space character only: tabs and
// other white space are ordinary characters in names and file names.

#include <QString>

namespace library {

inline QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

inline bool isBlank(const QString& text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

}  // namespace library
