#pragma once
// Today's date in the user's short date form, as the header lines of packages
// and plugins carry it.

#include <QString>

namespace platform {

// The locale's short date, on one line: a CR or LF in it becomes a blank.
QString shortDateText();

}  // namespace platform
