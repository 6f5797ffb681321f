#include "platform/ShortDate.h"

#include <QDate>
#include <QLocale>

namespace platform {

QString shortDateText()
{
    QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Readers of the files find lines by their line ends.
    date.replace(QLatin1Char('\r'), QLatin1Char(' '));
    date.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return date;
}

}  // namespace platform
