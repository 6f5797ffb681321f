// The list order of the Game Tools screen's sorted lists.

#include "gametools/PluginFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gametools::listOrderLess;
using gametools::sortListOrder;

// Sorting a list at once gives the order that comparing its names two by
// two gives, for names in ASCII, beyond it and mixed.
TEST(PluginFolderTest, SortingAListKeepsTheListOrder)
{
    const QString kelvin = QString(QChar(0x212A)) + "elvin";  // folds to "kelvin"
    const QList<QStringList> cases = {
        {"galaxy", "Galaxy", "GALAXY", "akira", "Akira2", "akira10", "a", "A", ""},
        {"a-b.py", "a.py", "a_b.py", "A.py", "ab.py", "a b.py", "a.py.py"},
        {"Ärger", "ärger", "Zulu", "arg", "Arger", "zeta", "Ångström", "angle"},
        {"kelvin", kelvin, "Kelvin", "KELVIN", "kelvim", "kelvio"},
        {"Ship10", "ship9", "Ship09", "SHIP1", "ship1", "Ship1"},
    };
    for (const QStringList& names : cases) {
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(), listOrderLess);
        QStringList sorted = names;
        sortListOrder(sorted);
        EXPECT_EQ(sorted, expected) << names.join(',').toStdString();
        std::reverse(sorted.begin(), sorted.end());
        sortListOrder(sorted);
        EXPECT_EQ(sorted, expected) << "reversed: " << names.join(',').toStdString();
    }
}

}  // namespace
